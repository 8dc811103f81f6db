#include "ui/wave_player.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "sound/pcm_feed.h"
#include "sound/wav_file.h"

namespace navelo::ui {

// The sink pulls its samples from here, on the window's thread. The sink
// takes the last samples well before they are heard; `exhausted` says when.
class FeedDevice : public QIODevice {
public:
    FeedDevice(PcmFeed feed, std::function<void()> exhausted, QObject* parent)
        : QIODevice(parent), feed_(std::move(feed)), exhausted_(std::move(exhausted)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return feed_.finished() ? 0 : 1 << 20; }
    bool atEnd() const override { return feed_.finished(); }
    std::uint64_t handedOut() const { return handedOut_; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (max <= 0) return 0;
        const std::size_t n = feed_.read(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(max));
        handedOut_ += n;
        if (feed_.finished() && exhausted_) {
            // Told once, after the device's call has returned.
            QTimer::singleShot(0, parent(), std::exchange(exhausted_, {}));
        }
        return static_cast<qint64>(n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PcmFeed feed_;
    std::function<void()> exhausted_;
    std::uint64_t handedOut_ = 0;
};

namespace {

std::optional<QAudioFormat> audioFormat(const WavLayout& w) {
    QAudioFormat f;
    f.setSampleRate(static_cast<int>(w.sampleRate));
    f.setChannelCount(w.channels);
    if (w.format == 1 && w.bitsPerSample == 8) f.setSampleFormat(QAudioFormat::UInt8);
    else if (w.format == 1 && w.bitsPerSample == 16) f.setSampleFormat(QAudioFormat::Int16);
    else if (w.format == 1 && w.bitsPerSample == 32) f.setSampleFormat(QAudioFormat::Int32);
    else if (w.format == 3 && w.bitsPerSample == 32) f.setSampleFormat(QAudioFormat::Float);
    else return std::nullopt;
    if (!f.isValid()) return std::nullopt;
    return f;
}

// The output device. On a machine without a sound server Qt's audio backend
// says so on stderr when first asked; there that is no news, since playing
// then simply does nothing, so its general warnings are held back meanwhile.
QAudioDevice defaultOutput() {
    QLoggingCategory* general = QLoggingCategory::defaultCategory();
    const bool warnings = general->isWarningEnabled();
    general->setEnabled(QtWarningMsg, false);
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    general->setEnabled(QtWarningMsg, warnings);
    return device;
}

}  // namespace

// What the output may still hold after the expected end: its own latency.
constexpr qint64 kOutputLatencyMs = 150;

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {
    drainTimer_.setSingleShot(true);
    connect(&drainTimer_, &QTimer::timeout, this, &WavePlayer::drained);
}

WavePlayer::~WavePlayer() { Stop(); }

void WavePlayer::setStream(std::vector<std::uint8_t> image) { stream_ = std::move(image); }

bool WavePlayer::fail() {
    closeSink();
    state_ = State::Stopped;
    if (beepOnError_) QApplication::beep();
    return false;
}

bool WavePlayer::audioOutputAvailable() { return !defaultOutput().isNull(); }

bool WavePlayer::Play() {
    if (state_ == State::Playing) return false;
    if (state_ == State::Paused) return Pause();
    const auto layout = findWavData(stream_);
    if (!layout) return fail();
    const auto format = audioFormat(*layout);
    if (!format) return fail();
    const QAudioDevice output = defaultOutput();
    if (output.isNull() || !output.isFormatSupported(*format)) return fail();

    PcmFeed feed(stream_, *layout);
    feed.setLooping(looping_);
    feed.start(repeatCount_);
    sink_ = new QAudioSink(output, *format, this);
    feed_ = new FeedDevice(std::move(feed), [this] { feedExhausted(); }, sink_);
    feed_->open(QIODevice::ReadOnly);
    connect(sink_, &QAudioSink::stateChanged, this, &WavePlayer::sinkStateChanged);
    bytesPerSecond_ = std::max<std::uint64_t>(std::uint64_t{layout->sampleRate} * layout->blockAlign, 1);
    exhausted_ = false;
    pausedSince_ = -1;
    pausedTotal_ = 0;
    clock_.start();
    state_ = State::Playing;
    sink_->start(feed_);
    if (sink_ && sink_->error() != QAudio::NoError) return fail();
    return sink_ != nullptr;
}

void WavePlayer::sinkStateChanged(QAudio::State s) {
    // A device that fails on its own ends the sound; that is no natural end.
    if (!sink_ || state_ == State::Stopped) return;
    if (s == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
        state_ = State::Stopped;
        closeSink();
    }
}

void WavePlayer::feedExhausted() {
    if (!sink_ || !feed_) return;
    exhausted_ = true;
    if (state_ != State::Playing) return;  // a paused sound waits from its resumption on
    // Whichever is later: the end of the sound by the clock, or the end of
    // what the device still buffers (it may have asked for the samples late).
    const qint64 heard = clock_.elapsed() - pausedTotal_;
    const auto total = static_cast<qint64>(feed_->handedOut() * 1000 / bytesPerSecond_);
    const auto buffered = static_cast<qint64>(std::max<qint64>(sink_->bufferSize() - sink_->bytesFree(), 0) * 1000 /
                                              static_cast<qint64>(bytesPerSecond_));
    drainTimer_.start(static_cast<int>(std::max<qint64>(total - heard, buffered) + kOutputLatencyMs));
}

void WavePlayer::drained() {
    if (state_ != State::Playing) return;
    state_ = State::Stopped;
    closeSink();
    if (onStop_) onStop_();
}

void WavePlayer::closeSink() {
    drainTimer_.stop();
    exhausted_ = false;
    if (!sink_) return;
    QAudioSink* sink = sink_;
    sink_ = nullptr;
    feed_ = nullptr;
    sink->disconnect(this);
    sink->stop();
    // The sink may be inside its own signal here; it goes when control returns to the event loop.
    sink->deleteLater();
}

bool WavePlayer::Stop() {
    if (state_ == State::Stopped) return false;
    state_ = State::Stopped;
    closeSink();
    return true;
}

bool WavePlayer::Rewind() {
    state_ = State::Stopped;
    closeSink();
    return true;
}

bool WavePlayer::Pause() {
    if (state_ == State::Stopped || !sink_) return false;
    if (state_ == State::Playing) {
        state_ = State::Paused;
        pausedSince_ = clock_.elapsed();
        drainTimer_.stop();
        sink_->suspend();
    } else {
        state_ = State::Playing;
        pausedTotal_ += clock_.elapsed() - pausedSince_;
        pausedSince_ = -1;
        sink_->resume();
        if (exhausted_) feedExhausted();
    }
    return sink_->error() == QAudio::NoError;
}

bool plWav(WavePlayer& player, const TSND& sound, std::size_t entry) {
    const auto& entries = sound.index.entries;
    if (entry >= entries.size()) return false;
    player.Stop();
    player.setStream(mkWav(entries[entry]));
    player.setLooping(false);
    return player.Play();
}

}  // namespace navelo::ui
