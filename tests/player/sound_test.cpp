// The game's sound: through SDL's audio in a window (here SDL's disk driver, which writes what
// the device would play to a file), silent headless with the same state.
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "PlayerFixture.h"

namespace {

/// A mono 16-bit WAV file of a 440 Hz tone.
std::string toneWav(double seconds) {
    // Two seconds make 44100 samples, or 88200 bytes of data.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // The peak of 8000 lies well above the 1000 that the window test counts as loud, and far
        // from the 16-bit limit.
        int16_t v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        data.append(reinterpret_cast<const char*>(&v), 2);
    }
    // Copies the number's bytes as they lie in memory. WAV is little-endian, so this works on a
    // little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: "WAVE" 4, format chunk 8 + 16, data chunk
    // header 8, together 36, plus the samples. The fields after the 16 are PCM, one channel, the
    // rate, bytes per second (44100), bytes per sample and bits per sample.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<uint32_t>(data.size())) + data;
}

// The same game runs headless, with a device and without one. Sharing one list of expected lines
// makes sure that the state a script reads doesn't depend on whether anything is heard.
class SoundTest : public zrtest::PlayerFixture {
  protected:
    /// Music and an effect, paused and resumed on later frames; "sound: ..." lines tell the
    /// state the game reads back.
    std::string soundGame() {
        // The music is paused in the third scheduled call and resumed in the fourth, so a run
        // needs more than four frames' worth of room to print all lines.
        std::string folder =
            game("sound",
                 "local audio = EngineAudio:getInstance()\n"
                 "local function say(what)\n"
                 "    print(string.format('sound: %s: playing %s music %.2f effects %.2f', what,\n"
                 "        tostring(audio:isBackgroundMusicPlaying()),\n"
                 "        audio:getBackgroundMusicVolume(), audio:getEffectsVolume()))\n"
                 "end\n"
                 "say('start')\n"
                 "audio:playBackgroundMusic('tone.wav', true)\n"
                 "audio:setBackgroundMusicVolume(0.5)\n"
                 "audio:setEffectsVolume(1.5)\n"
                 "print('sound: effect ' .. audio:playEffect('tone.wav', true))\n"
                 "say('played')\n"
                 "local frames = 0\n"
                 "EngineScheduler:getInstance():scheduleScriptFunc(function()\n"
                 "    frames = frames + 1\n"
                 "    if frames == 3 then audio:pauseBackgroundMusic() say('paused') end\n"
                 "    if frames == 4 then audio:resumeBackgroundMusic() say('resumed') end\n"
                 "end, 0, false)\n"
                 "EngineDirector:getInstance():runWithScene(EngineScene:node())\n");
        // Written beside the script, where the name 'tone.wav' is looked up. Music and effect both
        // loop this one file.
        zrtest::writeFile(folder + "/tone.wav", toneWav(2));
        return folder;
    }
    // The effects volume was set to 1.5 and reads back as 1.00, so it is limited to 1. Pausing
    // turns "playing" to false but leaves the music volume at 0.50.
    const std::vector<std::string> expected = {
        "start: playing false music 1.00 effects 1.00",
        "effect 1",
        "played: playing true music 0.50 effects 1.00",
        "paused: playing false music 0.50 effects 1.00",
        "resumed: playing true music 0.50 effects 1.00",
    };
};

TEST_F(SoundTest, HeadlessKeepsTheStateOfWhatWouldPlay) {
    ASSERT_EQ(runDev(soundGame(), {"--frames", "6"}), 0) << output;
    EXPECT_EQ(linesWith("sound: "), expected) << output;
}

TEST_F(SoundTest, AWindowPlaysThroughSDLAudioWithTheSameState) {
    const std::string device = root + "/device.raw";
    // The environment picks SDL's disk driver and the file it writes, so the test can inspect the
    // sound without any hardware.
    ASSERT_EQ(runDevWindow(soundGame(), {"--frames", "12"},
                           {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + device}),
              0)
        << output;
    EXPECT_EQ(linesWith("sound: "), expected) << output;
    EXPECT_EQ(output.find("no sound"), std::string::npos) << output;
    // The device got the tone, not only silence.
    const std::string played = zrtest::readFile(device);
    ASSERT_FALSE(played.empty());
    size_t loud = 0;
    // Puts the 16-bit samples together from low and high byte: 0x40 and 0x1F give 0x1F40, which is
    // 8000. The casts to uint8_t come first because a negative char would fill the upper bits with
    // ones. An odd last byte is left out.
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(played[i]) |
                                         (static_cast<uint8_t>(played[i + 1]) << 8));
        loud += std::abs(v) > 1000 ? 1 : 0;
    }
    // Counting many loud samples, not one, keeps a single click from passing as the tone.
    EXPECT_GT(loud, 100u) << played.size() << " bytes played";
}

TEST_F(SoundTest, AWindowWithoutAnAudioDeviceSaysSoAndStaysSilent) {
    // A missing device is reported but isn't an error: the run ends with 0 and the script reads
    // the same state as with sound.
    ASSERT_EQ(runDevWindow(soundGame(), {"--frames", "6"}, {"SDL_AUDIODRIVER=no-such-driver"}), 0)
        << output;
    EXPECT_NE(output.find("zrplayer: no sound ("), std::string::npos) << output;
    EXPECT_EQ(linesWith("sound: "), expected) << output;
}

}  // namespace
