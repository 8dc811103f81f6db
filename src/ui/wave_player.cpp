#include "ui/wave_player.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include "sound/pcm_feed.h"
#include "sound/wav_file.h"

namespace navelo::ui {

// The sink pulls its samples from here, on the window's thread.
class FeedDevice : public QIODevice {
public:
    FeedDevice(PcmFeed feed, QObject* parent) : QIODevice(parent), feed_(std::move(feed)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return feed_.finished() ? 0 : 1 << 20; }
    bool atEnd() const override { return feed_.finished(); }
    bool finished() const { return feed_.finished(); }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (max <= 0) return 0;
        return static_cast<qint64>(feed_.read(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(max)));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PcmFeed feed_;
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

// The output device, asked for the first time. On a machine without a sound
// server Qt's audio backend says so on stderr; there that is no news, since
// playing then simply does nothing, so the line is kept out of the way.
QtMessageHandler previousHandler = nullptr;

void quietAboutMissingAudio(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith("PulseAudioService:")) return;
    if (previousHandler) previousHandler(type, context, message);
}

QAudioDevice defaultOutput() {
    previousHandler = qInstallMessageHandler(quietAboutMissingAudio);
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(previousHandler);
    return device;
}

}  // namespace

WavePlayer::WavePlayer(QObject* parent) : QObject(parent) {}

WavePlayer::~WavePlayer() { Stop(); }

void WavePlayer::setStream(std::vector<std::uint8_t> image) { stream_ = std::move(image); }

bool WavePlayer::fail() {
    closeSink();
    state_ = State::Stopped;
    if (beepOnError_) QApplication::beep();
    return false;
}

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
    feed_ = new FeedDevice(std::move(feed), sink_);
    feed_->open(QIODevice::ReadOnly);
    connect(sink_, &QAudioSink::stateChanged, this, &WavePlayer::sinkStateChanged);
    state_ = State::Playing;
    sink_->start(feed_);
    if (sink_ && sink_->error() != QAudio::NoError) return fail();
    return sink_ != nullptr;
}

void WavePlayer::sinkStateChanged(QAudio::State s) {
    if (!sink_ || state_ == State::Stopped) return;
    // Idle after the last pass: everything queued has been played.
    const bool ended = s == QAudio::IdleState && feed_->finished();
    const bool broken = s == QAudio::StoppedState && sink_->error() != QAudio::NoError;
    if (!ended && !broken) return;
    state_ = State::Stopped;
    closeSink();
    if (ended && onStop_) onStop_();
}

void WavePlayer::closeSink() {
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
        sink_->suspend();
    } else {
        state_ = State::Playing;
        sink_->resume();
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
