// A play session end to end: the scene brings the hub, the storyline, the dialog manager and the
// console; a console line starts a conversation, the conversation's scores and tags travel over
// the bus, and the storyline reports the session to the older score service on a loopback
// server.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/console.h"
#include "app/console_settings.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "app/serialized_event_command.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/game_event.h"
#include "dialogs/models/dialog_xml.h"
#include "dialogs/storyline.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_manager.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/mission_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

// The fixture sets the console code and the loopback server's replies first, then loads the scene,
// and last puts a parsed dialog, a mission and a score readout into the objects that now exist.
// One test starts from a console line and follows a single answer to the player, the score readout
// and the recorded requests. The other runs a two-entry timetable to its end and looks at how the
// session is reported. Both advance frames until a condition holds, because results arrive some
// frames after the call that causes them. Much of the state is static, so it is put back after
// each test.
constexpr const char* kCode = "session-test-code";

// The NPC opens, tags the mission, and offers two answers; the careful one scores for safety.
constexpr const char* kDialog = R"(<Dialog id="40">
  <Name>GalleyRound</Name>
  <NPCs><NPC name="Captain" gender="Male" /></NPCs>
  <Roots>
    <DialogNode id="1" player="false">
      <NPC name="Captain" gender="Male" />
      <Tags><Tag name="spawn_mission:CheckGalley" /></Tags>
      <LanguageSpecifications><LanguageSpecification language="english">
        <Phrase>Take a look at the galley before lunch.</Phrase>
      </LanguageSpecification></LanguageSpecifications>
      <Children>
        <DialogNode id="2" player="true">
          <NPC name="Captain" gender="Male" />
          <Scores><Score name="safety" value="3" /></Scores>
          <Tags><Tag name="addplayertag:galley_round" /></Tags>
          <LanguageSpecifications><LanguageSpecification language="english">
            <Phrase>I will check the fire blanket first.</Phrase>
          </LanguageSpecification></LanguageSpecifications>
        </DialogNode>
        <DialogNode id="3" player="true">
          <NPC name="Captain" gender="Male" />
          <Scores><Score name="safety" value="-2" /></Scores>
          <LanguageSpecifications><LanguageSpecification language="english">
            <Phrase>Lunch first.</Phrase>
          </LanguageSpecification></LanguageSpecifications>
        </DialogNode>
      </Children>
    </DialogNode>
  </Roots>
</Dialog>)";

class StorySessionTest : public testsupport::EngineTest {
 protected:
  // A failed ASSERT leaves SetUp at once; gtest then skips the test body but still runs TearDown,
  // so the members may be only partly filled by then.
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::ResetToDefaults();
    ConsoleSystem::ConsoleSettings settings;
    settings.unlockCode = kCode;
    ConsoleSystem::ConsoleSettings::SetCurrent(settings);

    // These routes answer with the bare word while the stop route answers with JSON.
    // Storyline::RequestSuccess looks for "success" as a word, so both forms count.
    for (const char* path : {"/sim/save", "/sim/saveachievement", "/sim/savemoods"}) {
      server.Server().Post(path, [](const httplib::Request&, httplib::Response& res) {
        res.set_content("success", "text/plain");
      });
    }
    server.Server().Get("/sim/stop", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"status\":\"success\"}", "application/json");
    });
    // The routes are registered before the start, and the service address is taken from the server
    // only once it runs.
    ASSERT_NE(server.Start(), 0);
    JSMediator::SetURLScoreDB(server.Url("/"));
    // The tests look for this number again, as the text "77", in the requests the server recorded.
    DataCarrier::playthroughId = 77;

    engine::Scenes::RegisterBuilder("StorySession", [](engine::Scene& scene) {
      // ASSERT_TRUE returns from the lambda only, so SetUp itself goes on to the checks that
      // follow the load.
      ASSERT_TRUE(engine::SceneFile::BuildFromFile(
          scene, SIM_CONTENT_DIR "/scenes/tests/StorySession.json"));
    });
    ASSERT_TRUE(engine::Scenes::LoadScene("StorySession"));
    Frames(1);

    hub = BrisdalSim::Instance();
    ASSERT_NE(hub, nullptr);
    story = hub->Storyline().Get();
    ASSERT_NE(story, nullptr);
    dialogs = &Dialogs::DialogManager::Instance();
    dialogs->SetDialogPanel(&view);
    player = Player::Instance();
    ASSERT_NE(player, nullptr);
    captain = engine::Scenes::Find("Captain")->GetComponent<Character>();

    auto parsed = Dialogs::Models::DialogXml::Parse(kDialog, "session test");
    ASSERT_TRUE(parsed) << parsed.Error();
    Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    Dialogs::DialogCache::ResolveDialogs();

    // The scene's "talk" command starts the named conversation with the captain.
    auto* talk =
        engine::Scenes::Find("talk")->GetComponent<ConsoleSystem::SerializedEventCommand>();
    // The lambda reads player and captain when the command runs, not when the listener is added.
    talk->commandEvent.AddListener(
        [this](std::string name) { dialogs->StartDialog(name, player, captain); });
    auto* missions = engine::Scenes::Find("Missions")->GetComponent<MissionManager>();
    // The name must equal the one in the dialog's spawn_mission tag, which is how the conversation
    // finds this mission.
    missions->Missions.push_back(testsupport::OpenMission("CheckGalley"));
    scores = ScoreManager::Instance();
    scores->ScoreRendrers.push_back(std::make_shared<ScoreRenderer>(scores, "safety", false));

    for (Message::Type type :
         {Message::Type::DIALOG_START, Message::Type::DIALOG_TAG, Message::Type::SCORE,
          Message::Type::DIALOG_END, Message::Type::GAME_EVENT}) {
      // The type is captured by value because the loop variable changes with each registration.
      DataCarrier::Instance().MessageBus().Register(
          type, [this, type](const MessageData&) { kinds.push_back(type); });
    }
  }
  void TearDown() override {
    // The panel is a member of the fixture, so the manager must let go of it before the fixture is
    // destroyed. The pointer is still null when SetUp stopped early.
    if (dialogs) dialogs->SetDialogPanel(nullptr);
    Dialogs::DialogCache::AllDialogs.clear();
    ConsoleSystem::ConsoleSettings::Reset();
    ConsoleSystem::Console::SetUnderTestSource(nullptr);
    JSMediator::ResetToDefaults();
    DataCarrier::playthroughId = 0;
    EngineTest::TearDown();
  }

  std::vector<testsupport::LoopbackServer::RecordedRequest> To(const std::string& path) const {
    std::vector<testsupport::LoopbackServer::RecordedRequest> matching;
    for (const auto& request : server.Requests()) {
      // The whole path is compared, so "/sim/save" does not also pick up "/sim/savemoods" or
      // "/sim/saveachievement". Matches keep the order of the server's list.
      if (request.path == path) matching.push_back(request);
    }
    return matching;
  }
  static std::string Field(const testsupport::LoopbackServer::RecordedRequest& request,
                           const std::string& name) {
    auto it = request.params.find(name);
    // The marker keeps a field that was not sent apart from one sent empty, and it shows up
    // readably in a failed comparison.
    return it == request.params.end() ? std::string("<missing>") : it->second;
  }

  testsupport::LoopbackServer server;
  testsupport::ScriptedDialogPanel view;
  BrisdalSim* hub = nullptr;
  Storyline* story = nullptr;
  Dialogs::DialogManager* dialogs = nullptr;
  Player* player = nullptr;
  Character* captain = nullptr;
  ScoreManager* scores = nullptr;
  std::vector<Message::Type> kinds;
};

TEST_F(StorySessionTest, AConsoleLineStartsAConversationWhoseScoresAndTagsReachTheStoryline) {
  ConsoleSystem::Console& console = BrisdalSim::Console();
  console.Execute(kCode);
  std::vector<std::string> output;
  // The listener is added after the unlock line, so the output holds the reply to the talk command
  // alone.
  console.OnOutput().AddListener([&output](std::string line) { output.push_back(line); });
  // The dialog is named by its id and its Name joined with an underscore: 40 and GalleyRound.
  console.Execute("talk:40_GalleyRound");
  EXPECT_EQ(output, std::vector<std::string>{"executed: talk:40_GalleyRound"});

  ASSERT_TRUE(RunFrames([&] { return story->TalkingTo.Get() == captain; }));
  // IndexOf stays negative until answer 2 is on offer. By then the Captain's opening line has been
  // played, so its tag can be checked.
  ASSERT_TRUE(RunFrames([&] { return view.IndexOf(2) >= 0; }));
  EXPECT_TRUE(player->IsInMission("CheckGalley")) << "the NPC line's tag spawned the mission";
  ASSERT_EQ(player->Missions().size(), 1u);
  EXPECT_EQ(player->Missions().front()->MissionGiver.Get(), captain);

  // Choose takes a position in the panel, not a node id, hence the lookup.
  view.Choose(view.IndexOf(2));
  ASSERT_TRUE(RunFrames([&] { return !dialogs->IsInDialog(); }));
  EXPECT_TRUE(RunFrames([&] { return !story->TalkingTo; }))
      << "the end of the conversation clears the partner";
  EXPECT_TRUE(player->HasTag("galley_round"));

  // The score went through the player to the score manager's readout.
  ASSERT_TRUE(RunFrames([&] { return scores->ValueFor("safety") == 3; }));

  // The end of the conversation saves scores and moods for the playthrough.
  ASSERT_TRUE(RunFrames([&] { return To("/sim/savemoods").size() == 1; }));
  // Only the moods request was waited for, so this also requires the score save to have been
  // recorded by then.
  const auto save = To("/sim/save");
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(Field(save[0], "PlaythroughId"), "77");
  // Answer 2 carries +3 and nothing else has scored; answer 3 would have given -2.
  EXPECT_EQ(Field(save[0], "safety"), "3");
  EXPECT_EQ(Field(save[0], "Passed"), "True");
  const auto moods = To("/sim/savemoods")[0];
  EXPECT_EQ(Field(moods, "PlaythroughId"), "77");
  EXPECT_EQ(Field(moods, "mood0"), "0");
  EXPECT_EQ(Field(moods, "mood1"), "0");
  EXPECT_EQ(Field(moods, "mood2"), "0");

  auto position = [this](Message::Type type) {
    // This is the index of the first message of that type, or kinds.size() if there was none. A
    // missing DIALOG_START therefore fails the first comparison. The opening line's tag comes
    // before the player's choice, which is why a tag precedes the score.
    return std::find(kinds.begin(), kinds.end(), type) - kinds.begin();
  };
  EXPECT_LT(position(Message::Type::DIALOG_START), position(Message::Type::DIALOG_TAG));
  EXPECT_LT(position(Message::Type::DIALOG_TAG), position(Message::Type::SCORE));
  EXPECT_LT(position(Message::Type::SCORE), position(Message::Type::DIALOG_END));
}

TEST_F(StorySessionTest, TheLastGameEventEndsTheSessionAndClosesItOnTheScoreService) {
  hub->SetIsRunning(true);
  hub->SetGameDescription("GameEvents==[\n1;Intro;#0\n2;Slutt;#0\n]\n");
  // ActiveEvent is null until the first event begins, so it is tested before its name is read.
  ASSERT_TRUE(RunFrames([&] { return story->ActiveEvent && story->ActiveEvent->Name == "Intro"; }));
  // Twenty steps of 0.1 give the timetable room to move on by itself, which it must not do.
  Frames(20, 0.1f);
  EXPECT_EQ(story->ActiveEvent->Name, "Intro") << "Intro holds the timetable while it is active";

  ConsoleSystem::Console& console = BrisdalSim::Console();
  console.Execute(kCode);
  console.Execute("NextGameEvent");
  ASSERT_TRUE(RunFrames([&] { return story->ActiveEvent->Name == "Slutt"; }));
  EXPECT_FALSE(hub->IsRunning()) << "the last listed event ends the session";
  EXPECT_TRUE(DataCarrier::Instance().HasPlayed());

  // The stop request is read only after the storyline reports the session closed, so its reply has
  // been handled.
  ASSERT_TRUE(RunFrames([&] { return story->IsSessionClosed(); }));
  const auto stops = To("/sim/stop");
  ASSERT_EQ(stops.size(), 1u);
  // The stop request spells this field with a small p, unlike the save requests.
  EXPECT_EQ(Field(stops[0], "playthroughId"), "77");
  // No conversation was held in this test, so the score is still zero.
  EXPECT_EQ(Field(stops[0], "score"), "0");
  EXPECT_TRUE(story->ScoresSaved);
  EXPECT_TRUE(story->MoodsSaved);
  // Exactly one request shows that ending the session saves the scores once, not again on closing.
  EXPECT_EQ(To("/sim/save").size(), 1u);
}

}  // namespace
}  // namespace Core
