/*
 * Drives a ButtonOrganizer in the small scene that ButtonWorld sets up and checks what a learner
 * would meet: the buttons, their texts and pictures, the count, and the actions that reach a
 * scenario. The tests offer actions, press the world button or its corner twin, let time pass with
 * Frames, and then read the pair list or what the recording scenario and elements noted down. A
 * frame stands for a sixtieth of a second, so the waits are chosen against the half-second pulse
 * and the 0.6 second removal delay. Checks that an object is gone come after at least one more
 * frame.
 */
#include "game/scenarios/button_organizer.h"

#include <gtest/gtest.h>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/render/camera.h"
#include "foundation/texts.h"
#include "tests/support/button_world.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::ObjectArray;
using testsupport::RecordingElement;
using testsupport::RecordingScenario;

// Adds to the shared scene the two texts the tests look up and short ways to reach a pair's
// buttons.
class ButtonOrganizerTest : public testsupport::ButtonWorld {
 protected:
  // The base scene is set up first, then the texts. Item buttons resolve their key while they are
  // being added, so the texts have to be loaded before a test offers one.
  void SetUp() override {
    ButtonWorld::SetUp();
    Core::Utilities::Texts::Initialize(
        "english", std::string(R"(<Texts><Text k="door"><english>Open the door</english></Text>)"
                               R"(<Text k="phone"><english>Answer</english></Text></Texts>)"));
  }
  // Announces the end of a conversation over the message bus, the way the organizer hears of it,
  // instead of calling its handler directly. The frame afterwards runs before the caller looks at
  // the buttons.
  static void EndADialog() {
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Message::Type::DIALOG_END, ObjectArray{std::string("Talk"), {}, {}});
    Frames(1);
  }
  // The result of the search is dereferenced unchecked, so the button must have a Text on it or
  // below it.
  static std::string TextOn(const engine::SceneObject& button) {
    return button.GetComponentInChildren<engine::ui::Text>(true)->text();
  }
  // The action must be on offer, because the pair is dereferenced unchecked. The pointer does not
  // keep the button alive: a test that asks about it after a removal takes an engine::Ref
  // beforehand.
  engine::SceneObject* Corner(const std::string& action) const {
    return PairOf(action)->CornerButton.Get();
  }
  // Null for a pair that is offered in the corner list only; otherwise the same precondition as
  // for the corner button.
  WorldButton* World(const std::string& action) const { return PairOf(action)->WorldButton.Get(); }
};

// What each kind of addition builds: where the copies go, their texts, the pair's record and
// the pictures of its kind.
TEST_F(ButtonOrganizerTest, AnItemButtonIsAWorldButtonOnItsSpotWithItsCornerTwin) {
  // One row for each kind that has pictures in the test scene. TalkTo has none there and is
  // covered by the talk button test.
  struct Case {
    Type type;
    const char* foreground;
    const char* background;
  };
  const Case cases[] = {{Type::Interact, "InteractFg", "InteractBg"},
                        {Type::Inspect, "InspectFg", "InspectBg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    engine::Transform& spot = Spot("DoorSpot");
    RecordingElement* element = Element("Phone");
    organizer->AddItemButton("door", "_Enter", &spot, c.type, element);
    // Stops the test here if the pair is missing, since the lines below dereference it. In the
    // second round it also shows that the first round's pair has left the list.
    ASSERT_EQ(Actions(), std::vector<std::string>{"_Enter"});
    const Pair pair = PairOf("_Enter");
    EXPECT_EQ(pair->ButtonType, c.type);
    EXPECT_EQ(pair->WorldActionElement.Get(), element);

    engine::SceneObject* corner = Corner("_Enter");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Parent(), organizer->cornerContiner.Get());
    EXPECT_TRUE(corner->activeSelf());
    EXPECT_EQ(TextOn(*corner), "Open the door");

    WorldButton* world = World("_Enter");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->Owner().Name(), "_Enter");
    // The copy hangs below the spot's own object, so it belongs to the place it was bound to and
    // not to the template's parent.
    EXPECT_EQ(world->Owner().Parent(), &spot.Owner());
    EXPECT_EQ(world->Owner().GetComponentInChildren<engine::TextMesh>(true)->text(),
              "Open the door");
    EXPECT_TRUE(world->IsVisible());
    EXPECT_EQ(world->CurrentButtonPairData(), pair);
    // The copy shows its own pictures, not the template's.
    ASSERT_NE(world->foregroundImage.Get(), nullptr);
    // Compares addresses: the image's parent must be this very button. A reference still pointing
    // into the template would have another parent and fail here.
    EXPECT_EQ(&world->foregroundImage->Owner().Parent()->GetTransform(), &world->GetTransform());
    EXPECT_EQ(world->foregroundImage->sprite()->name, c.foreground);
    EXPECT_EQ(world->backGroundImage->sprite()->name, c.background);
    EXPECT_EQ(CreatedSoundsPlaying(), 1);
    EXPECT_EQ(Count(), "1");

    organizer->ClearButtons();
    // Both rounds expect exactly one created sound to be playing, so the first round's sound must
    // be over or gone before the second kind is offered.
    Frames(20);
  }
}

TEST_F(ButtonOrganizerTest, ATalkButtonUsesTheCharactersOwnButtonAndNamesThem) {
  // The label uses a display name, not the object's name: "ChCook" has to read "Talk to Cook",
  // while "Captain" stays as it is.
  struct Case {
    const char* character;
    const char* text;
  };
  const Case cases[] = {{"ChCook", "Talk to Cook"}, {"Captain", "Talk to Captain"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    // Fetched from the registry before the offer, so the pair can be shown to hold this same
    // button and not a copy.
    WorldButton* own = Registry().GetC(c.character)->WorldButton.Get();
    // Given a picture of its own first. If the offer set pictures by kind, as it does for item
    // buttons, "Face" would be replaced.
    own->foregroundImage->SetSprite(Sprite("Face"));
    organizer->AddCharacterButton(Person(c.character), "_Talk", nullptr, nullptr, false);
    const Pair pair = PairOf("_Talk");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->ButtonType, Type::TalkTo);
    EXPECT_EQ(pair->WorldButton.Get(), own);
    EXPECT_EQ(Corner("_Talk")->Parent(), organizer->cornerContiner.Get());
    EXPECT_EQ(TextOn(*Corner("_Talk")), c.text);
    EXPECT_TRUE(own->IsVisible());
    EXPECT_EQ(own->CurrentButtonPairData(), pair);
    EXPECT_EQ(own->foregroundImage->sprite()->name, "Face") << "talk buttons keep their pictures";
    organizer->ClearButtons();
  }
}

TEST_F(ButtonOrganizerTest, ACornerButtonShowsItsTextAsGivenAndSendsAtEveryPress) {
  RecordingScenario* scenario = Running();
  // "door" is also a key in the loaded texts, so a lookup would put "Open the door" on the button.
  // Only the unchanged word proves that none took place.
  organizer->AddCornerButton("door", "_Hint");
  const Pair pair = PairOf("_Hint");
  EXPECT_EQ(pair->ButtonType, Type::Interact);
  EXPECT_EQ(pair->WorldButton.Get(), nullptr);
  EXPECT_EQ(TextOn(*Corner("_Hint")), "door") << "not looked up";
  // Without a world button nothing marks the pair as used, so three presses send three actions and
  // the pair stays on offer.
  for (int i = 0; i < 3; ++i) Press(*Corner("_Hint"));
  EXPECT_EQ(scenario->performed,
            (std::vector<std::string>{"FirstScenarioEvent", "_Hint", "_Hint", "_Hint"}));
  EXPECT_EQ(Actions(), std::vector<std::string>{"_Hint"});
}

TEST_F(ButtonOrganizerTest, ABurstOfActionsPulsesTheBigButtonOnce) {
  EXPECT_EQ(organizer->PulseStarts(), 1) << "one pulse at the start";
  // Forty frames are about 0.67 seconds, enough for the half-second pulse from the start to end.
  // Otherwise the additions below would fall into a pulse that is still running.
  Frames(40);
  ASSERT_FALSE(organizer->PulseIsPlaying());
  organizer->AddCornerButton("a", "_A");
  organizer->AddItemButton("door", "_B", &Spot("B"), Type::Interact, nullptr);
  organizer->AddCharacterButton(Person("Captain"), "_C", nullptr, nullptr, false);
  // One pulse from the start and one for the three additions together: the second and third arrive
  // while the pulse of the first is playing and do not restart it.
  EXPECT_EQ(organizer->PulseStarts(), 2);
  float biggest = 0;
  // Keeps the largest scale seen over a third of a second, because no single frame has to hit the
  // peak exactly; the check below allows 0.1 for that.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    biggest = std::max(biggest, bigButton->GetTransform().localScale().x);
  }
  EXPECT_NEAR(biggest, CornerPulse::kScale, 0.1f);
  // With the 20 frames above this makes 40, past the 30 that the pulse lasts, so the button must
  // be back at its normal size.
  Frames(20);
  EXPECT_FALSE(organizer->PulseIsPlaying()) << "out and back in half a second";
  EXPECT_FLOAT_EQ(bigButton->GetTransform().localScale().x, 1.0f);
  organizer->AddCornerButton("d", "_D");
  EXPECT_EQ(organizer->PulseStarts(), 3) << "a finished pulse starts again";
}

TEST_F(ButtonOrganizerTest, TheCountFollowsTheActionsAndNoneHidesTheActionsPanel) {
  // The test opens the panel itself because the organizer only ever hides it. The frames let the
  // opening transition finish, so that a later change of state comes from the removals.
  panels->ShowPanel(ButtonOrganizer::kActionsPanel);
  Frames(20);
  organizer->AddCornerButton("a", "_A");
  organizer->AddItemButton("door", "_B", &Spot("B"), Type::Interact, nullptr);
  EXPECT_EQ(Count(), "2");
  EXPECT_EQ(countReceiver->Title(), "");
  organizer->DestroyButtonPair(PairOf("_A"));
  EXPECT_EQ(Count(), "1");
  // Gives a wrongly started hide the same time to finish as the real one below. Still being shown
  // then proves that one remaining action keeps the panel open.
  Frames(20);
  EXPECT_EQ(panels->GetPanel(ButtonOrganizer::kActionsPanel)->State(), TransitionState::Shown);
  organizer->DestroyButtonPair(PairOf("_B"));
  EXPECT_EQ(Count(), "0");
  Frames(20);
  EXPECT_EQ(panels->GetPanel(ButtonOrganizer::kActionsPanel)->State(), TransitionState::Hidden);
}

TEST_F(ButtonOrganizerTest, RemovingAPairDestroysItsButtonsButOnlyHidesACharactersOwn) {
  organizer->AddItemButton("door", "_Enter", &Spot("Door"), Type::Interact, nullptr);
  organizer->AddCharacterButton(Person("Captain"), "_Talk", nullptr, nullptr, false);
  // Taken while the pairs are still on offer, since they cannot be found by action afterwards. A
  // Ref can be asked whether its object is alive, which a plain pointer cannot.
  engine::Ref<engine::SceneObject> itemObject(&World("_Enter")->Owner());
  engine::Ref<engine::SceneObject> itemCorner(Corner("_Enter"));
  engine::Ref<engine::SceneObject> talkCorner(Corner("_Talk"));

  organizer->DestroyButtonPair(PairOf("_Talk"));
  organizer->DestroyButtonPair(PairOf("_Enter"));
  Frames(1);
  EXPECT_TRUE(organizer->activeButtons.empty());
  EXPECT_FALSE(itemObject.Alive());
  EXPECT_FALSE(itemCorner.Alive());
  EXPECT_FALSE(talkCorner.Alive());
  ASSERT_TRUE(engine::Ref<WorldButton>(captainButton).Alive());
  EXPECT_FALSE(captainButton->IsVisible());

  // Offered again later, the same button comes back.
  organizer->AddCharacterButton(Person("Captain"), "_TalkAgain", nullptr, nullptr, false);
  EXPECT_TRUE(captainButton->IsVisible());
  EXPECT_EQ(captainButton->CurrentButtonPairData(), PairOf("_TalkAgain"));

  organizer->DestroyButtonPair(nullptr);
  EXPECT_EQ(Actions(), std::vector<std::string>{"_TalkAgain"}) << "no pair only counts";
  EXPECT_EQ(Count(), "1");
}

TEST_F(ButtonOrganizerTest, ClearingRemovesEveryPair) {
  organizer->AddCornerButton("a", "_A");
  organizer->AddItemButton("door", "_B", &Spot("B"), Type::Inspect, nullptr);
  organizer->AddCharacterButton(Person("ChCook"), "_C", nullptr, nullptr, false);
  // The three pairs cover the three shapes a removal meets: no world button, one made for the
  // pair, and one that belongs to a character.
  organizer->ClearButtons();
  Frames(1);
  EXPECT_TRUE(organizer->activeButtons.empty());
  EXPECT_TRUE(organizer->cornerContiner->Children().empty());
  EXPECT_FALSE(cookButton->IsVisible());
  EXPECT_EQ(Count(), "0");
}

// A world button takes one press per showing; its corner twin is the same press.
TEST_F(ButtonOrganizerTest, AWorldButtonTakesOnePressPerShowing) {
  RecordingScenario* scenario = Running();
  organizer->AddCharacterButton(Person("Captain"), "_Talk", nullptr, nullptr, false);
  // Three presses, two on the world button and one on its corner twin, must yield one action: the
  // corner press is forwarded and meets the same used-up button.
  Press(*captainButton);
  Press(*captainButton);
  Press(*Corner("_Talk"));
  EXPECT_EQ(scenario->performed, (std::vector<std::string>{"FirstScenarioEvent", "_Talk"}));
  EXPECT_TRUE(captainButton->HasBeenClicked());

  // Hidden and shown again (a movie view), it is ready for a new press; hiding alone is not.
  organizer->AddCornerButton("x", "_Other");
  organizer->AddCharacterButton(Person("ChCook"), "_Cook", nullptr, nullptr, false);
  organizer->HideButtons();
  // The Cook's button has not been pressed yet, so it is being hidden, not being used up, that
  // stops both presses. They must not use it up either, as the press after showing has to count.
  Press(*cookButton);
  Press(*Corner("_Cook"));
  EXPECT_EQ(scenario->performed.back(), "_Talk");
  organizer->ShowButtons();
  Press(*Corner("_Cook"));
  EXPECT_EQ(scenario->performed.back(), "_Cook");
  // The first event, "_Talk" and "_Cook": neither the hidden presses nor the showing itself sent
  // anything more.
  EXPECT_EQ(scenario->performed.size(), 3u);
}

TEST_F(ButtonOrganizerTest, APressedButtonWithoutAnElementRemovesItsPairAfterItsFade) {
  RecordingScenario* scenario = Running();
  organizer->AddItemButton("door", "_Enter", &Spot("Door"), Type::Interact, nullptr);
  WorldButton* world = World("_Enter");
  engine::Ref<engine::SceneObject> object(&world->Owner());
  Frames(40);
  Press(*world);
  EXPECT_EQ(scenario->performed.back(), "_Enter");
  // Thirty frames are 0.5 seconds, short of the 0.6 second delay: the button is already invisible
  // but its pair is still on offer. Ten more frames make about 0.67 seconds, and the removal is
  // through.
  Frames(30);
  EXPECT_EQ(Actions(), std::vector<std::string>{"_Enter"}) << "still fading at 0.5 s";
  EXPECT_FLOAT_EQ(Alpha(*world), 0.0f);
  Frames(10);
  EXPECT_TRUE(organizer->activeButtons.empty());
  EXPECT_FALSE(object.Alive());
}

TEST_F(ButtonOrganizerTest, APressedButtonWithAnElementOpensItAndStays) {
  RecordingScenario* scenario = Running();
  RecordingElement* element = Element("Phone");
  organizer->AddItemButton("phone", "_Phone", &Spot("Phone"), Type::Inspect, element);
  // Pressed in the corner on purpose: the element opens only if the press is forwarded to the
  // world button. It receives the pair itself, so it can later name the one to remove.
  Press(*Corner("_Phone"));
  EXPECT_EQ(scenario->performed.back(), "_Phone");
  ASSERT_EQ(element->opened.size(), 1u);
  EXPECT_EQ(element->opened[0], PairOf("_Phone"));
  // A full second, well past the delay after which a pair without an element would be gone.
  Frames(60);
  EXPECT_EQ(Actions(), std::vector<std::string>{"_Phone"}) << "the element decides when it goes";
}

// Buttons outlive scenarios: a press while none runs reaches nothing and is not used up.
TEST_F(ButtonOrganizerTest, APressWhileNoScenarioRunsIsDroppedAndTheButtonStaysReady) {
  RecordingElement* element = Element("Phone");
  organizer->AddItemButton("phone", "_Phone", &Spot("Phone"), Type::Inspect, element);
  organizer->AddCharacterButton(Person("Captain"), "_Talk", nullptr, nullptr, false);
  organizer->AddCornerButton("hint", "_Hint");
  // Three corner presses and the one on the Captain's own button below give the four warnings
  // expected.
  for (const char* action : {"_Phone", "_Talk", "_Hint"}) Press(*Corner(action));
  Press(*captainButton);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No scenario runs"), 4);
  EXPECT_TRUE(element->opened.empty());
  EXPECT_FALSE(captainButton->HasBeenClicked());
  // "_Talk" has no element, so an accepted press would have removed it after 0.6 seconds. Its
  // presence after a full second shows that a dropped press starts no removal.
  Frames(60);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"_Phone", "_Talk", "_Hint"}));

  RecordingScenario* scenario = Running();
  for (const char* action : {"_Phone", "_Talk", "_Hint"}) Press(*Corner(action));
  EXPECT_EQ(scenario->performed,
            (std::vector<std::string>{"FirstScenarioEvent", "_Phone", "_Talk", "_Hint"}));
  EXPECT_EQ(element->opened.size(), 1u);
}

// A script that clears the buttons on an action and offers the Captain again, at once or before
// the pressed pair's delayed removal: the new offer must stay, ready for its own press.
TEST_F(ButtonOrganizerTest, ACharactersButtonOfferedAnewAfterAPressKeepsTheNewOffer) {
  struct Case {
    const char* name;
    float reofferAfter;  // seconds after the press; 0 is within the press itself
  };
  for (const Case c : {Case{"during the press", 0.0f}, Case{"before the removal", 0.3f}}) {
    SCOPED_TRACE(c.name);
    RecordingScenario* scenario = Running();
    // The old and new offer share the Captain's one world button and differ only in their pair. A
    // late removal that went by the button instead of the pair would take the new offer away.
    auto reoffer = [&] {
      organizer->ClearButtons();
      organizer->AddCharacterButton(Person("Captain"), "_TalkMore", nullptr, nullptr, false);
    };
    scenario->onEvent = [&](RecordingScenario&, const std::string& event) {
      // Reacts to "_Talk" alone, so the press on "_TalkMore" at the end of the round does not
      // clear and offer again.
      if (event == "_Talk" && c.reofferAfter == 0.0f) reoffer();
    };
    organizer->AddCharacterButton(Person("Captain"), "_Talk", nullptr, nullptr, false);
    Press(*captainButton);
    if (c.reofferAfter > 0.0f) {
      // 0.3 seconds are 18 frames, halfway to the removal due at 36. The second of waiting below
      // then carries the test past that moment.
      Frames(static_cast<int>(c.reofferAfter * 60));
      reoffer();
    }
    Frames(60);
    EXPECT_EQ(Actions(), std::vector<std::string>{"_TalkMore"});
    EXPECT_TRUE(captainButton->IsVisible());
    EXPECT_FALSE(captainButton->HasBeenClicked());
    // The press had started a fade-out; the new offer must undo it and not inherit a half-faded
    // button.
    EXPECT_FLOAT_EQ(Alpha(*captainButton), 1.0f);
    EXPECT_EQ(captainButton->CurrentButtonPairData(), PairOf("_TalkMore"));
    Press(*Corner("_TalkMore"));
    EXPECT_EQ(scenario->performed.back(), "_TalkMore");
    // The handler refers to locals of this round, so it is taken off before they go out of scope.
    // Ending the scenario and emptying the list then lets the next round start with a scenario of
    // its own.
    scenario->onEvent = nullptr;
    organizer->ClearButtons();
    master->EndCurrentScenario();
    master->scenarios.clear();
  }
}

TEST_F(ButtonOrganizerTest, TheMovieViewHidesTheWorldButtonsUntilTheNextDialogEnds) {
  RecordingScenario* scenario = Running();
  organizer->AddItemButton("door", "_Enter", &Spot("Door"), Type::Interact, nullptr);
  organizer->AddCharacterButton(Person("Captain"), "_Talk", nullptr, nullptr, false);
  Frames(40);
  // Goes through the scenario master and not through HideButtons, so the link between the movie
  // view and the organizer is tested as well.
  master->ToggleMovieView(true);
  Frames(40);
  for (const char* action : {"_Enter", "_Talk"}) {
    EXPECT_FALSE(World(action)->IsVisible()) << action;
    EXPECT_FLOAT_EQ(Alpha(*World(action)), 0.0f) << action;
    // The corner buttons stay while the world buttons are hidden, but their presses are forwarded
    // to hidden buttons and must send nothing.
    Press(*Corner(action));
  }
  EXPECT_EQ(scenario->performed, std::vector<std::string>{"FirstScenarioEvent"});
  // Shrunk by hand so that the reset to full size, from 0.2 back to 1, can be seen when the
  // buttons return.
  Corner("_Talk")->GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});

  EndADialog();
  Frames(40);
  for (const char* action : {"_Enter", "_Talk"}) {
    EXPECT_TRUE(World(action)->IsVisible()) << action;
    EXPECT_FLOAT_EQ(Alpha(*World(action)), 1.0f) << action;
  }
  EXPECT_FLOAT_EQ(Corner("_Talk")->GetTransform().localScale().x, 1.0f);
  EXPECT_EQ(Count(), "2");
}

TEST_F(ButtonOrganizerTest, TheSoundsOfTheBoundElementsTurnDownAllButTheExcludedOne) {
  RecordingElement* phone = Element("Phone");
  RecordingElement* radio = Element("Radio");
  organizer->AddItemButton("phone", "_Phone", &Spot("Phone"), Type::Inspect, phone);
  // This pair has neither world button nor element, so turning the sounds down has to pass over
  // it.
  organizer->AddCornerButton("hint", "_Hint");
  organizer->AddCharacterButton(Person("Captain"), "_Radio", nullptr, radio, false);
  organizer->ToggleItemVolume(true, PairOf("_Phone"));
  // The excluded element gets no call at all, not even one that turns it up. With no pair
  // excluded, the second call reaches both elements.
  EXPECT_TRUE(phone->volumes.empty());
  EXPECT_EQ(radio->volumes, std::vector<bool>{true});
  organizer->ToggleItemVolume(false, nullptr);
  EXPECT_EQ(phone->volumes, std::vector<bool>{false});
  EXPECT_EQ(radio->volumes, (std::vector<bool>{true, false}));
}

TEST_F(ButtonOrganizerTest, AKindWithoutPicturesGivesNoneAndSaysSo) {
  EXPECT_EQ(organizer->GetForeGroundSprite(Type::Inspect)->name, "InspectFg");
  EXPECT_EQ(organizer->GetBackGroundSprite(Type::Interact)->name, "InteractBg");
  EXPECT_EQ(organizer->GetForeGroundSprite(Type::TalkTo), nullptr);
  // The message gives the kind as its number, and TalkTo is 2. The two lookups that succeed add no
  // error, so the count is one.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no pictures for button kind 2"), 1);
}

// A spot or character missing from the scene still lets the learner act, from the corner list.
TEST_F(ButtonOrganizerTest, AnActionWithoutItsWorldButtonIsOfferedInTheCornerList) {
  RecordingScenario* scenario = Running();
  organizer->AddItemButton("door", "_Enter", nullptr, Type::Interact, nullptr);
  organizer->AddCharacterButton(Person("Bosun"), "_Bosun", nullptr, nullptr, false);
  // One error for each addition: one had no spot to bind to, the other no world button to use.
  // Both actions still join the list in order and can be pressed.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "offered in the corner list only"), 2);
  EXPECT_EQ(Actions(), (std::vector<std::string>{"_Enter", "_Bosun"}));
  Press(*Corner("_Enter"));
  Press(*Corner("_Bosun"));
  EXPECT_EQ(scenario->performed,
            (std::vector<std::string>{"FirstScenarioEvent", "_Enter", "_Bosun"}));
}

TEST_F(ButtonOrganizerTest, AWorldButtonFloatsOverItsParentFacingTheCamera) {
  engine::SceneObject* cameraObject = engine::SceneObject::Create("MainCamera", game);
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<engine::Camera>();
  // At the spot's height and ten units along z, so the line from the spot to the camera is exactly
  // the z axis and the expected forward is (0, 0, 1).
  cameraObject->GetTransform().SetPosition({0, 1, 10});
  struct Case {
    bool character;
    float lift;
  };
  for (const Case c : {Case{false, 0.0f}, Case{true, WorldButton::kCharacterLift}}) {
    SCOPED_TRACE(c.character);
    engine::Transform& spot = Spot("Spot", {0, 1, 0});
    organizer->AddItemButton("door", "_Enter", &spot, Type::Interact, nullptr);
    WorldButton* world = World("_Enter");
    // Switched on the finished button, before the frame in which it places itself, so one kind of
    // button covers both heights.
    world->characterButton = c.character;
    Frames(1);
    const engine::Vector3 at = world->GetTransform().position();
    EXPECT_NEAR(at.y, 1.0f + c.lift, 1e-4f);
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    const engine::Vector3 forward = world->GetTransform().forward();
    // The direction is taken from the spot and not from the raised button, so the lift must not
    // tilt it and both rows expect the same value.
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f) << "along the line from the spot to the camera";
    organizer->ClearButtons();
    Frames(1);
  }
}

TEST_F(ButtonOrganizerTest, AfterTheOrganizerGoesItsButtonsAreHiddenAndDialogEndsPassIt) {
  organizer->AddCharacterButton(Person("Captain"), "_Talk", nullptr, nullptr, false);
  // The Captain's button belongs to the character and outlives the organizer, so it has to be
  // hidden when the organizer goes.
  engine::Destroy(&organizer->Owner());
  Frames(1);
  EXPECT_FALSE(captainButton->IsVisible());
  // Would bring the world buttons back if the organizer were still listening; the button staying
  // hidden shows that the message no longer has an effect.
  EndADialog();
  EXPECT_FALSE(captainButton->IsVisible());
}

TEST_F(ButtonOrganizerTest, TheSceneFileSetsTheTemplatesAndPictures) {
  engine::Scene& scene = engine::Scenes::CreateScene("ButtonScene");
  // Covers both spellings of a kind, by name and by number, and a pair without a background, which
  // must stay null. The second organizer names a kind that does not exist.
  const auto document = nlohmann::json::parse(R"({"objects": [
    {"name": "Templates", "children": [{"name": "Corner"}, {"name": "Item"}, {"name": "List"}]},
    {"name": "Organizer", "active": false, "components": [{"type": "ButtonOrganizer", "fields": {
      "cornerButtonTemplate": {"ref": "Templates/Corner"},
      "itemButtonTemplate": {"ref": "Templates/Item"},
      "cornerContiner": {"ref": "Templates/List"},
      "imagePairs": [{"ButtonType": "Inspect", "Foreground": "eye", "Background": "ring"},
                     {"ButtonType": 2, "Foreground": "mouth"}]}}]},
    {"name": "Broken", "active": false, "components": [{"type": "ButtonOrganizer", "fields": {
      "imagePairs": [{"ButtonType": "Shout"}]}}]}]})");
  // The build succeeds in spite of the unknown kind: the bad entry is reported in the log under
  // its field's name and does not keep the rest of the scene from loading.
  ASSERT_TRUE(engine::SceneFile::Build(scene, document, "ButtonScene"));
  engine::SceneObject* object = nullptr;
  for (engine::SceneObject* root : scene.GetRootObjects())
    if (root->Name() == "Organizer") object = root;
  ASSERT_NE(object, nullptr);
  auto* loaded = object->GetComponent<ButtonOrganizer>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->cornerButtonTemplate->Name(), "Corner");
  EXPECT_EQ(loaded->itemButtonTemplate->Name(), "Item");
  EXPECT_EQ(loaded->cornerContiner->Name(), "List");
  ASSERT_EQ(loaded->imagePairs.size(), 2u);
  EXPECT_EQ(loaded->imagePairs[0].ButtonType, Type::Inspect);
  EXPECT_EQ(loaded->imagePairs[0].Background->name, "ring");
  EXPECT_EQ(loaded->imagePairs[1].ButtonType, Type::TalkTo);
  EXPECT_EQ(loaded->imagePairs[1].Background, nullptr);
  EXPECT_GE(log.Count(engine::LogLevel::Error, "imagePairs"), 1) << "an unknown kind is reported";
}

}  // namespace
