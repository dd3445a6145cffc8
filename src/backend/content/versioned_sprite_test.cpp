// Sprites made from versioned pictures.
#include "backend/content/versioned_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/versioned_content_fixture.h"

namespace Core::Utilities {
namespace {

// Three answers have to give three entries, the null one included, because the converter forwards
// an answer of nothing instead of dropping it.
TEST(VersionedTextureConverterTest, TurnsEachAnswerIntoANewSprite) {
  auto texture = engine::Texture2D::Decode("logo", testsupport::MakeTestPng(6, 4));
  ASSERT_TRUE(texture);

  // No sprite callback: nothing happens, whatever the answer.
  VersionedSprite::VersionedTextureConverter silent(nullptr);
  silent.ConvertTexture(texture);
  silent.ConvertTexture(nullptr);

  std::vector<engine::SpritePtr> sprites;
  VersionedSprite::VersionedTextureConverter converter(
      [&](const engine::SpritePtr& sprite) { sprites.push_back(sprite); });
  converter.ConvertTexture(nullptr);
  converter.ConvertTexture(texture);
  converter.ConvertTexture(texture);
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_FALSE(sprites[0]) << "no picture, no sprite";
  ASSERT_TRUE(sprites[1]);
  EXPECT_EQ(sprites[1]->name, "logo");
  EXPECT_EQ(sprites[1]->textureName, "logo");
  EXPECT_FLOAT_EQ(sprites[1]->rect.x, 0);
  EXPECT_FLOAT_EQ(sprites[1]->rect.y, 0);
  EXPECT_FLOAT_EQ(sprites[1]->rect.width, 6);
  EXPECT_FLOAT_EQ(sprites[1]->rect.height, 4);
  EXPECT_FLOAT_EQ(sprites[1]->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(sprites[1]->pivot.y, 0.5f);
  // Compares the pointers: the same picture was converted twice, so equal pointers would mean that
  // a sprite had been kept and shared between callers.
  EXPECT_NE(sprites[1], sprites[2]) << "a new sprite for every answer";
}

class VersionedSpriteTest : public testsupport::VersionedContentTest {};

// Covers a picture that only exists as built in, one that is listed and lies on the content host,
// and one that exists nowhere. The two pictures differ in width, 5 and 32, so a mix-up would show.
TEST_F(VersionedSpriteTest, GetAnswersWithASpriteOverTheVersionedPicture) {
  // This picture has no entry in the server list read below.
  PutBuiltIn(JSMediator::ModuleName() + "/Images/badge.png", Png(5, 7));
  ReadVersions(Entry("photo", 1, "Images/photo.jpg"));
  PutContent("Images/photo.jpg", Jpeg(32, 16));
  struct Case {
    const char* name;
    bool sprite;
    float width;
  };
  // The width of the last case is not looked at, since no sprite is expected.
  for (const Case& c :
       {Case{"badge", true, 5}, Case{"photo", true, 32}, Case{"nowhere", false, 0}}) {
    SCOPED_TRACE(c.name);
    std::vector<engine::SpritePtr> sprites;
    VersionedSprite::Get(c.name, [&](const engine::SpritePtr& s) { sprites.push_back(s); });
    Settle([&] { return !sprites.empty(); });
    // Exactly one answer is expected in each case, also when nothing was found.
    ASSERT_EQ(sprites.size(), 1u);
    ASSERT_EQ(sprites[0] != nullptr, c.sprite);
    if (c.sprite) {
      EXPECT_FLOAT_EQ(sprites[0]->rect.width, c.width);
    }
  }
}

}  // namespace
}  // namespace Core::Utilities
