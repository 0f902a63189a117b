// The sound family on the headless host's players, which play in virtual
// time: the files are facts the test's probe gives (a three-minute song plays
// in no time), so the repetitions, levels, selections and errors of the
// channels are checked against the clock, along with the wave sound and the
// wave volume.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "media/virtual_media_players.h"
#include "media/virtual_wave_sounds.h"
#include "tests/support/test_folder.h"
#include "tests/windows/window_test.h"

namespace ixo {
namespace {

// Report text for an unknown word, or for an id outside the channel table.
constexpr char kInvalidChannel[] = "Invalid Channel ID or unknown keyword.";
// Report text for an id within range whose slot holds no channel.
constexpr char kEmptyChannel[] = "Invalid channel ID. Channel not created or has been closed.";
constexpr char kSong[] = "c:\\Music\\song.ogg";  // 180 s
// The path the family derives from kSong, with the drive dropped and backslashes turned into
// slashes. The probe is keyed by this form, as the missing.wav description in the error test also
// shows.
constexpr char kSongPath[] = "/Music/song.ogg";
// The song's length in milliseconds. The probe's facts give it in seconds, as 180.0.
constexpr int kSongMs = 180000;
// The default script for StartWithMedia, with an empty handler for each of the four channel events
// the tests look for.
constexpr char kChannelEvents[] = "event.sound:channel:endloop()\nevent.end()\nevent.sound:channel:finished()\n"
                                  "event.end()\nevent.sound:channel:loaded()\nevent.end()\n"
                                  "event.sound:channel:error()\nevent.end()\n";

// A media module whose probe knows the test's files; anything else is missing.
class ProbedFiles : public media::MediaModule, public media::MediaModuleSource {
 public:
  // Making a real player always fails with a reason. The virtual players play from the probe's
  // facts instead.
  std::unique_ptr<platform::MediaPlayer> CreatePlayer(platform::MediaPlayerListener&, std::string& why) override {
    why = "no real-time players here";
    return nullptr;
  }
  // Gives the facts for a path the map knows. Any other path gets a file-not-found code and a
  // description that names the path, which the error test reads back.
  media::MediaFacts Probe(const std::string& path) override {
    auto found = files.find(path);
    if (found != files.end()) return found->second;
    return {platform::kMediaErrorFileNotFound, "The file " + path + " does not exist.", 0};
  }
  platform::WaveSounds& WaveSounds() override { return wave_sounds; }
  bool Installed() override { return installed; }
  // With loads false, no module is given and the reason is set instead. The unloadable-framework
  // test depends on this.
  media::MediaModule* Get(std::string& why) override {
    if (loads) return this;
    why = "the media framework cannot be loaded: no such library";
    return nullptr;
  }

  // Keyed by converted paths, and starting with only the song. As the entries show, each fact
  // holds an error code, a description and a length in seconds. Tests add more files here.
  std::map<std::string, media::MediaFacts> files{{kSongPath, {0, "", kSongMs / 1000.0}}};
  bool installed = true;
  bool loads = true;
  media::VirtualWaveSounds wave_sounds;
};

// Runs a script window and plugs virtual players and a wave-sound recorder into the engine.
class SoundFamilyTest : public WindowTest {
 protected:
  void StartWithMedia(const std::string& source = kChannelEvents) {
    // The players are plugged in after Start. ClearEvents then drops whatever starting produced,
    // so each test sees only its own events.
    Start(source);
    engine().platform.media = &players_;
    engine().platform.wave_sounds = &wave_sounds_;
    // Channel commands depend on media_present, which follows the virtual players' own
    // availability.
    engine().startup.media_present = players_.Available();
    ClearEvents();
  }

  // Puts "sound" before the words, so Sound({id, "play"}) runs sound <id> play.
  Result Sound(const std::vector<std::string>& words, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> path{"sound"};
    path.insert(path.end(), words.begin(), words.end());
    return Command(path, parameters);
  }
  // A new channel with the song loaded and ready.
  std::string SongChannel() {
    // Creating a channel with the song opens it. One millisecond of virtual time lets the load
    // finish, and the loaded event is then cleared, so tests count only what follows. If create
    // fails, the id is empty.
    const Result id = Sound({"channel", "create"}, {kSong});
    EXPECT_TRUE(id.has_value());
    Advance(1);
    ClearEvents();
    return id.value_or("");
  }
  // The channel events in order, by name without the family's prefix and
  // without the channel they came from.
  std::vector<std::string> ChannelEvents() {
    std::vector<std::string> names;
    for (const std::string& event : events())
      if (event.starts_with("sound:channel:")) names.push_back(event.substr(14, event.find('@') - 14));
    return names;
  }

  // Declared before players_, which takes a reference to it, so it is built first.
  ProbedFiles module_;
  // The players run on the runner's clock, so Advance moves their playback.
  media::VirtualMediaPlayers players_{runner().desktop(), runner().clock(), module_};
  // The wave sounds the engine uses, kept apart from module_.wave_sounds.
  media::VirtualWaveSounds wave_sounds_;
};

using Events = std::vector<std::string>;

TEST_F(SoundFamilyTest, APlayPlaysTheFileRepeatCountTimesInVirtualTime) {
  struct Case {
    const char* repeat;  // nullptr: a fresh channel's count
    Events after_first_pass;
    Events at_the_end;
  };
  // A nullptr repeat keeps a fresh channel's count, which plays once. A count of 3 plays three
  // passes with endloop between them. A negative count also plays once.
  const Case cases[] = {
      {nullptr, {"finished"}, {"finished"}},
      {"3", {"endloop"}, {"endloop", "endloop", "finished"}},
      {"-4", {"finished"}, {"finished"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeat ? c.repeat : "fresh");
    StartWithMedia();
    const std::string id = SongChannel();
    if (c.repeat) Sound({id, "repeat"}, {c.repeat});
    Sound({id, "play"});
    EXPECT_EQ(Sound({id, "status"}), "Playing");
    // At 179000 ms, one second before the first pass ends, nothing has been raised yet.
    Advance(kSongMs - 1000);
    EXPECT_EQ(ChannelEvents(), Events{});
    EXPECT_EQ(Sound({id, "position"}), std::to_string(kSongMs - 1000));
    Advance(1000);
    EXPECT_EQ(ChannelEvents(), c.after_first_pass);
    // Three more song lengths cover the rest of every count here. A finished channel is Ready
    // again at position 0.
    Advance(3 * kSongMs);
    EXPECT_EQ(ChannelEvents(), c.at_the_end);
    EXPECT_EQ(Sound({id, "status"}), "Ready");
    EXPECT_EQ(Sound({id, "position"}), "0");
    EXPECT_EQ(AllReports(), "");
  }
}

TEST_F(SoundFamilyTest, RepeatZeroPlaysUntilStopWhichFinishes) {
  StartWithMedia();
  const std::string id = SongChannel();
  Sound({id, "repeat"}, {"0"});
  Sound({id, "play"});
  // Ten passes plus 5 ms raise ten endloop events. With a count of 0, finished never comes on its
  // own.
  Advance(10 * kSongMs + 5);
  EXPECT_EQ(ChannelEvents(), Events(10, "endloop"));
  ClearEvents();
  Sound({id, "stop"});
  // finished appears only after the clock moves a tick past the stop.
  Advance(1);
  EXPECT_EQ(ChannelEvents(), Events{"finished"});
  EXPECT_EQ(Sound({id, "status"}), "Ready");
  // A second "stop" of a stopped channel says nothing more.
  Sound({id, "stop"});
  Advance(kSongMs);
  // Events were not cleared, so the single finished seen here is still the earlier one.
  EXPECT_EQ(ChannelEvents(), Events{"finished"});
}

TEST_F(SoundFamilyTest, PlayingAgainEndsThePlayThatWasGoing) {
  StartWithMedia();
  const std::string id = SongChannel();
  Sound({id, "repeat"}, {"3"});
  Sound({id, "play"});
  Advance(1000);
  // Playing again during a play ends it with finished and restarts from 0, so 1 ms later the
  // position is 1.
  Sound({id, "play"});
  Advance(1);
  EXPECT_EQ(ChannelEvents(), Events{"finished"});
  EXPECT_EQ(Sound({id, "position"}), "1");
  // The new play has its three passes.
  Advance(3 * kSongMs);
  // The list keeps the first finished, and the new play's three passes add endloop, endloop and
  // finished.
  EXPECT_EQ(ChannelEvents(), (Events{"finished", "endloop", "endloop", "finished"}));
}

TEST_F(SoundFamilyTest, PauseKeepsThePositionAndPlayGoesOnFromIt) {
  StartWithMedia();
  const std::string id = SongChannel();
  Sound({id, "play"});
  Advance(60000);
  Sound({id, "pause"});
  EXPECT_EQ(Sound({id, "status"}), "Paused");
  // A paused channel does not move with the clock. A whole song length later it is still at 60000,
  // and nothing has been raised.
  Advance(kSongMs);
  EXPECT_EQ(Sound({id, "position"}), "60000");
  EXPECT_EQ(ChannelEvents(), Events{});
  Sound({id, "play"});
  // Play resumes from 60000, so the remaining 120000 ms end the pass.
  Advance(kSongMs - 60000);
  EXPECT_EQ(ChannelEvents(), Events{"finished"});
}

TEST_F(SoundFamilyTest, LevelsCrossBetweenTheScriptsScalesAndThePlayers) {
  StartWithMedia();
  const std::string id = SongChannel();
  struct Case {
    const char* word;
    const char* set;
    const char* read;
  };
  // A nullptr set only reads. The cases run in order on one channel, so each read follows the
  // earlier sets. Volume is clamped to 0..1000, and text sets it to 500. Balance reads 0 fresh and
  // clamps at 1000. Rate starts at 250, clamps below at 1, and text sets it to 250.
  const Case cases[] = {
      {"volume", nullptr, "1000"}, {"volume", "700", "700"},  {"volume", "0", "0"},
      {"volume", "abc", "500"},    {"volume", "5000", "1000"}, {"volume", "-20", "0"},
      {"balance", nullptr, "0"},   {"balance", "-300", "-300"}, {"balance", "4000", "1000"},
      {"rate", nullptr, "250"},    {"rate", "500", "500"},    {"rate", "0", "1"},
      {"rate", "x", "250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + (c.set ? c.set : "-"));
    if (c.set) {
      // Setting a level gives no result.
      EXPECT_EQ(Sound({id, c.word}, {c.set}), kNoResult);
    }
    EXPECT_EQ(Sound({id, c.word}), c.read);
  }
  EXPECT_EQ(AllReports(), "");
}

TEST_F(SoundFamilyTest, TheRateChangesHowFastVirtualTimePlaysTheFile) {
  StartWithMedia();
  const std::string id = SongChannel();
  // Rate 250 is normal speed. At 500, 1000 ms of clock play 2000 ms of song.
  Sound({id, "rate"}, {"500"});
  Sound({id, "play"});
  Advance(1000);
  EXPECT_EQ(Sound({id, "position"}), "2000");
  Sound({id, "rate"}, {"0"});  // 0.004 of normal speed
  Advance(1000);
  // Rate 0 is clamped to 1, so 1000 ms of clock play 1000 * 1 / 250 = 4 ms, giving 2004.
  EXPECT_EQ(Sound({id, "position"}), "2004");
  Sound({id, "rate"}, {"250"});
  // Back at normal speed, the remaining 177996 ms end the pass.
  Advance(kSongMs - 2004);
  EXPECT_EQ(ChannelEvents(), Events{"finished"});
}

TEST_F(SoundFamilyTest, TheSelectionIsWholeSecondsAndAnEndBeforeTheStartPlaysTenSeconds) {
  StartWithMedia();
  const std::string id = SongChannel();
  // The start 1500 is cut to 1000, and the end 900 is before it, so the selection runs ten
  // seconds, to 11000. The pass therefore ends after 10000 ms, and the position returns to the
  // selection's start.
  Sound({id, "selection"}, {"1500", "900"});  // 1 s to 11 s
  Sound({id, "play"});
  EXPECT_EQ(Sound({id, "position"}), "1000");
  Advance(9999);
  EXPECT_EQ(ChannelEvents(), Events{});
  Advance(1);
  EXPECT_EQ(ChannelEvents(), Events{"finished"});
  EXPECT_EQ(Sound({id, "position"}), "1000");
}

TEST_F(SoundFamilyTest, PositionAndLength) {
  StartWithMedia();
  const std::string id = SongChannel();
  EXPECT_EQ(Sound({id, "length"}), std::to_string(kSongMs));
  // Setting the position clamps it to 0..length: -5 reads 0, and 999999999 reads 180000.
  Sound({id, "position"}, {"2500"});
  EXPECT_EQ(Sound({id, "position"}), "2500");
  Sound({id, "position"}, {"-5"});
  EXPECT_EQ(Sound({id, "position"}), "0");
  Sound({id, "position"}, {"999999999"});
  EXPECT_EQ(Sound({id, "position"}), std::to_string(kSongMs));
}

TEST_F(SoundFamilyTest, TheTableHoldsSixtyFourChannelsAndReusesClosedSlots) {
  StartWithMedia();
  // The ids are the slot numbers 0 to 63, handed out in order.
  for (int id = 0; id < 64; ++id) ASSERT_EQ(Sound({"channel", "create"}), std::to_string(id));
  // The 65th create gives no result and adds one invalid-channel report.
  EXPECT_EQ(Sound({"channel", "create"}), kNoResult);
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_NE(AllReports().find(kInvalidChannel), std::string::npos);
  // Closing slot 7 empties it. Reading it then reports the empty-channel text, and the next create
  // takes slot 7 again.
  EXPECT_EQ(Sound({"7", "close"}), kNoResult);
  EXPECT_EQ(Sound({"7", "status"}), kNoResult);
  EXPECT_NE(reports().back().find(kEmptyChannel), std::string::npos);
  EXPECT_EQ(Sound({"channel", "create"}), "7");
}

TEST_F(SoundFamilyTest, WordsAndIdsTheFamilyDoesNotKnowAreReported) {
  StartWithMedia();
  const std::string id = SongChannel();
  // In order: ids outside 0..63, a non-number, an unknown word after channel, an unknown word for
  // a channel, error with a word other than code or description, and Play, which shows that words
  // are matched case-sensitively. Each adds one invalid-channel report.
  const std::vector<std::vector<std::string>> commands = {
      {"64", "status"}, {"-1", "status"}, {"x", "status"}, {"channel", "open"},
      {id, "fly"},      {id, "error", "other"},          {id, "Play"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const size_t before = reports().size();
    EXPECT_EQ(Sound(command), kNoResult);
    ASSERT_EQ(reports().size(), before + 1);
    EXPECT_NE(reports().back().find(kInvalidChannel), std::string::npos);
  }
  // Slot 12 is within range but empty, so it gets the empty-channel text instead.
  EXPECT_EQ(Sound({"12", "status"}), kNoResult);
  EXPECT_NE(reports().back().find(kEmptyChannel), std::string::npos);
}

TEST_F(SoundFamilyTest, FilesThatCannotPlayRaiseTheErrorEventWithTheirCode) {
  StartWithMedia();
  module_.files["/Music/noise.bin"] = {platform::kMediaErrorUnknownFileType, "The file is not media.", 0};
  module_.files["/Music/quiet.bin"] = {static_cast<int32_t>(0x80004005), "Unspecified failure.", 0};
  // missing.wav is not in the map, so the probe gives file not found, and the error event comes a
  // tick after create.
  const std::string id = *Sound({"channel", "create"}, {"c:\\Music\\missing.wav"});
  Advance(1);
  EXPECT_EQ(ChannelEvents(), Events{"error"});
  // The error code is read back as an unsigned decimal.
  EXPECT_EQ(Sound({id, "error", "code"}), "2147024894");
  EXPECT_EQ(Sound({id, "error", "description"}), "The file /Music/missing.wav does not exist.");
  EXPECT_EQ(Sound({id, "status"}), "Ready");

  // Playing a named file loads it first, so its failure raises error on this channel again.
  Sound({id, "play"}, {"c:\\Music\\noise.bin"});
  Advance(1);
  EXPECT_EQ(ChannelEvents(), (Events{"error", "error"}));
  EXPECT_EQ(Sound({id, "error", "code"}), "2147220928");
  // The unspecified failure is stored but raises nothing; the error code is
  // the family's, shared by all channels.
  const std::string other = *Sound({"channel", "create"}, {"/Music/quiet.bin"});
  Advance(1);
  EXPECT_EQ(ChannelEvents(), (Events{"error", "error"}));
  // 0x80004005 read as an unsigned number is 2147467259. It shows under id because the code is
  // kept for the whole family.
  EXPECT_EQ(Sound({id, "error", "code"}), "2147467259");
  // A channel whose file failed does not play: play gives no result, and the channel is still
  // Ready after a song's length.
  EXPECT_EQ(Sound({other, "play"}), kNoResult);
  Advance(kSongMs);
  EXPECT_EQ(Sound({other, "status"}), "Ready");
  EXPECT_EQ(AllReports(), "");
}

TEST_F(SoundFamilyTest, LoadAnnouncesTheFileAndPlayStartsIt) {
  StartWithMedia();
  const std::string id = *Sound({"channel", "create"});
  // A channel made without a file has length 0.
  EXPECT_EQ(Sound({id, "length"}), "0");
  Sound({id, "load"}, {kSong});
  // The load completes only when the clock moves, so right after load the status is still
  // Undefined.
  EXPECT_EQ(Sound({id, "status"}), "Undefined");
  Advance(1);
  EXPECT_EQ(ChannelEvents(), Events{"loaded"});
  EXPECT_EQ(Sound({id, "status"}), "Ready");
  EXPECT_EQ(Sound({id, "length"}), std::to_string(kSongMs));
  Sound({id, "play"});
  EXPECT_EQ(Sound({id, "status"}), "Playing");
  // A file named to "play" is opened and started at once.
  const std::string other = *Sound({"channel", "create"});
  // play with a file loads it, raising loaded, and starts it with no separate play.
  Sound({other, "play"}, {kSong});
  Advance(1);
  EXPECT_EQ(Sound({other, "status"}), "Playing");
  EXPECT_EQ(ChannelEvents(), (Events{"loaded", "loaded"}));
}

TEST_F(SoundFamilyTest, ClosingAndShuttingDownStopChannelsWithoutEvents) {
  StartWithMedia();
  const std::string id = SongChannel();
  const std::string other = SongChannel();
  Sound({id, "play"});
  Sound({other, "play"});
  Sound({id, "close"});
  // Calls the first registered shutdown hook directly. After it and the close, the clock passes
  // two song lengths with no finished raised.
  engine().hooks.on_shutdown.front()();
  Advance(2 * kSongMs);
  EXPECT_EQ(ChannelEvents(), Events{});
}

TEST_F(SoundFamilyTest, WithoutMediaPlayersOnlyTheWaveSoundAndVolumeWork) {
  StartWithMedia();
  // With media marked absent after start, channel commands give no result and report nothing, yet
  // the wave volume still works.
  engine().startup.media_present = false;
  EXPECT_EQ(Sound({"channel", "isavailable"}), "0");
  EXPECT_EQ(Sound({"channel", "create"}), kNoResult);
  EXPECT_EQ(Sound({"0", "status"}), kNoResult);
  EXPECT_EQ(Sound({"99", "play"}), kNoResult);
  EXPECT_EQ(AllReports(), "");
  Sound({"volume", "left"}, {"20"});
  EXPECT_EQ(Sound({"volume", "left"}), "20");
}

TEST_F(SoundFamilyTest, AMediaFrameworkThatCannotLoadIsReportedOnceAndTheChannelsGo) {
  module_.loads = false;
  StartWithMedia();
  // isavailable still says 1 before any create. The first create fails to load the framework and
  // reports it, and from then on isavailable says 0.
  EXPECT_EQ(Sound({"channel", "isavailable"}), "1");
  EXPECT_EQ(Sound({"channel", "create"}), kNoResult);
  EXPECT_NE(AllReports().find("No media can be played: the media framework cannot be loaded"), std::string::npos);
  EXPECT_EQ(Sound({"channel", "isavailable"}), "0");
}

TEST_F(SoundFamilyTest, TheWaveVolumeHasTwoSidesOfSixHundredFiftyUnitsPerLevel) {
  StartWithMedia();
  // A fresh side at 65535 units reads as 65535 / 650 = 100.8, rounded down to 100.
  EXPECT_EQ(Sound({"volume"}), "100");  // 65535 / 650
  Sound({"volume", "left"}, {"100"});
  Sound({"volume", "right"}, {"30"});
  // 100 * 650 = 65000 and 30 * 650 = 19500.
  EXPECT_EQ(wave_sounds_.Volume(), (platform::WaveVolume{65000, 19500}));
  EXPECT_EQ(Sound({"volume", "left"}), "100");
  EXPECT_EQ(Sound({"volume", "right"}), "30");
  EXPECT_EQ(Sound({"volume"}), "100");
  // Volume without a side sets both sides: 250 clamps to 65535, and -3 clamps to 0.
  Sound({"volume"}, {"250"});
  EXPECT_EQ(wave_sounds_.Volume(), (platform::WaveVolume{65535, 65535}));
  Sound({"volume"}, {"-3"});
  EXPECT_EQ(wave_sounds_.Volume(), (platform::WaveVolume{0, 0}));
  // A side the family does not know: setting does nothing, reading is reported.
  Sound({"volume", "middle"}, {"50"});
  EXPECT_EQ(wave_sounds_.Volume(), (platform::WaveVolume{0, 0}));
  EXPECT_EQ(AllReports(), "");
  EXPECT_EQ(Sound({"volume", "middle"}), kNoResult);
  EXPECT_NE(AllReports().find("Unknown or incomplete command : "), std::string::npos);
}

TEST_F(SoundFamilyTest, AWaveSoundPlaysOnlyAnExistingFileAndIsReplacedByTheNext) {
  StartWithMedia();
  const std::filesystem::path folder = test::FolderForThisTest("wave");
  std::filesystem::create_directories(folder);
  const std::string ding = (folder / "ding.wav").string();
  const std::string chime = (folder / "Chime.wav").string();
  std::ofstream(ding) << "RIFF";
  std::ofstream(chime) << "RIFF";
  // The second parameter 1 makes the sound loop. A file that does not exist is not played.
  Sound({"play"}, {(folder / "missing.wav").string(), "1"});
  EXPECT_EQ(wave_sounds_.playing(), "");
  Sound({"play"}, {ding, "1"});
  EXPECT_EQ(wave_sounds_.playing(), ding);
  EXPECT_TRUE(wave_sounds_.looping());
  // The name chime.WAV finds Chime.wav, so the name is matched without regard to case and the real
  // name is played. It replaces the ding and, with no loop parameter, does not loop.
  Sound({"play"}, {(folder / "chime.WAV").string()});
  EXPECT_EQ(wave_sounds_.playing(), chime);
  EXPECT_FALSE(wave_sounds_.looping());
  Sound({"stop"});
  EXPECT_EQ(wave_sounds_.playing(), "");
  // The folder is removed so later runs start without these files.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ixo
