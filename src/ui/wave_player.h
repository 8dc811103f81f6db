#pragma once
// Plays a WAV image from memory on the default audio output (Qt Multimedia,
// pull mode). Play, repeat, loop, pause and stop; a sound that ends by itself
// keeps the device until the output has had the time to play everything
// queued, then closes it and runs the on-stop callback. Without an audio
// device Play quietly returns false.
#include <QAudio>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sound/sound_file.h"

class QAudioSink;

namespace navelo::ui {

class WavePlayer : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped = 0, Playing = 1, Paused = 2 };

    explicit WavePlayer(QObject* parent = nullptr);
    ~WavePlayer() override;

    // The image to play from the next Play on. The player keeps its own copy,
    // so the caller may build the next image while this one plays.
    void setStream(std::vector<std::uint8_t> image);

    // Starts the stream from its first sample (Paused: resumes). False when
    // already playing, when the stream is no WAVE image, or when no output
    // device takes its format; nothing is shown then.
    bool Play();
    // Whether the machine has an audio output at all; without one Play does nothing.
    static bool audioOutputAvailable();
    // Ends playback at once, dropping what is queued; the on-stop callback
    // does not run. False when nothing was playing.
    bool Stop();
    // Stops and goes back to the first sample.
    bool Rewind();
    // Playing: pauses. Paused: continues. False when stopped.
    bool Pause();

    State state() const { return state_; }
    // Restart at the first sample after the last, without end.
    void setLooping(bool looping) { looping_ = looping; }
    bool looping() const { return looping_; }
    // Passes to play; 0 and 1 both mean one.
    void setRepeatCount(unsigned count) { repeatCount_ = count; }
    unsigned repeatCount() const { return repeatCount_; }
    // A failed Play sounds the question beep.
    void setBeepOnError(bool beep) { beepOnError_ = beep; }
    // Runs when playback has ended by itself.
    void setOnStop(std::function<void()> onStop) { onStop_ = std::move(onStop); }

private:
    bool fail();
    void sinkStateChanged(QAudio::State state);
    // The last sample has gone to the device: wait for it to be heard.
    void feedExhausted();
    void drained();
    void closeSink();

    std::vector<std::uint8_t> stream_;
    State state_ = State::Stopped;
    bool looping_ = false;
    unsigned repeatCount_ = 0;
    bool beepOnError_ = false;
    std::function<void()> onStop_;
    QAudioSink* sink_ = nullptr;
    class FeedDevice* feed_ = nullptr;  // owned by sink_
    std::uint64_t bytesPerSecond_ = 0;
    QElapsedTimer clock_;        // since Play
    qint64 pausedSince_ = -1;    // clock time of the pause, -1 while not paused
    qint64 pausedTotal_ = 0;     // time spent paused
    bool exhausted_ = false;
    QTimer drainTimer_;
};

// Plays entry `entry` of the sound file once, ending whatever sound is still
// playing (a menu's button sounds follow each other that way). False when
// there is no such entry or nothing could be played.
bool plWav(WavePlayer& player, const TSND& sound, std::size_t entry);

}  // namespace navelo::ui
