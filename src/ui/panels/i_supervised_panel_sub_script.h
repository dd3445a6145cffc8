#pragma once

// Marks a component inside a panel whose Init() the supervisor (and the canvas reporter) calls
// once, before any panel's own Init().
class ISupervisedPanelSubScript {
 public:
  virtual ~ISupervisedPanelSubScript() = default;
  virtual void Init() = 0;
};
