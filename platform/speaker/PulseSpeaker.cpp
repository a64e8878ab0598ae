#include "PulseSpeaker.h"

#include <pulse/pulseaudio.h>

#include <thread>
#include <vector>

namespace {

constexpr qint16 Amplitude = 9000;
// Data the server keeps ahead of playback, refilled every MinRequestMs: the
// sound thread may stall this long before the sound breaks up.
constexpr int TargetLatencyMs = 40;
constexpr int MinRequestMs = 10;
// How long after it is asked for a change of tone is heard: more than the
// data kept ahead of playback, so no change comes too late to be placed.
constexpr int ChangeDelayMs = 50;
// Playback this far from where the clock expects it means drift, or a stall
// when a note is sounding. How late the server's requests arrive varies by
// several milliseconds, which must not reach a note's length: the tie is
// renewed at the small error only in silence.
constexpr int DriftToleranceMs = 3;
constexpr int StallToleranceMs = 100;
// Silence longer than this corks the stream until the next note.
constexpr int IdleCorkMs = 3000;
constexpr auto ReconnectPause = std::chrono::milliseconds(500);
constexpr auto DetectTimeout = std::chrono::milliseconds(300);

constexpr pa_sample_spec SampleSpec{PA_SAMPLE_S16LE, PulseSpeaker::SampleRate, 1};

quint32 bytesForMs(int ms)
{
    return static_cast<quint32>(PulseSpeaker::SampleRate * ms / 1000 * sizeof(qint16));
}

qint64 samplesForMs(int ms)
{
    return qint64(PulseSpeaker::SampleRate) * ms / 1000;
}

class MainLoopLock
{
public:
    explicit MainLoopLock(pa_threaded_mainloop *loop)
        : FLoop(loop)
    {
        pa_threaded_mainloop_lock(FLoop);
    }
    ~MainLoopLock() { pa_threaded_mainloop_unlock(FLoop); }
    MainLoopLock(const MainLoopLock &) = delete;
    MainLoopLock &operator=(const MainLoopLock &) = delete;

private:
    pa_threaded_mainloop *FLoop;
};

void forget(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseSpeaker::PulseSpeaker()
    : FLoop(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_start(FLoop);
    MainLoopLock lock(FLoop);
    connectToServer();
}

PulseSpeaker::~PulseSpeaker()
{
    {
        MainLoopLock lock(FLoop);
        dropConnection();
    }
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
}

bool PulseSpeaker::detect()
{
    const auto deadline = Clock::now() + DetectTimeout;
    while (Clock::now() < deadline) {
        {
            MainLoopLock lock(FLoop);
            if (ready())
                return true;
            if (broken())
                return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void PulseSpeaker::beginTone(double frequency)
{
    MainLoopLock lock(FLoop);
    askFor(frequency);
    if (broken() && Clock::now() - FLastAttempt >= ReconnectPause) {
        dropConnection();
        connectToServer();
    }
}

void PulseSpeaker::endTone()
{
    MainLoopLock lock(FLoop);
    askFor(0);
}

void PulseSpeaker::askFor(double frequency)
{
    FWanted = frequency;
    if (!ready())
        return;
    if (frequency > 0) {
        FSilentSamples = 0;
        setCorked(false);
    }
    FChanges.push_back({Clock::now(), frequency});
}

bool PulseSpeaker::ready() const
{
    return FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY && FStream
           && pa_stream_get_state(FStream) == PA_STREAM_READY;
}

bool PulseSpeaker::broken() const
{
    return !FContext || !PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext))
           || (FStream && !PA_STREAM_IS_GOOD(pa_stream_get_state(FStream)));
}

void PulseSpeaker::connectToServer()
{
    FLastAttempt = Clock::now();
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Godzinarz");
    pa_context_set_state_callback(FContext, &PulseSpeaker::contextStateChanged, this);
    pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseSpeaker::dropConnection()
{
    if (FStream) {
        pa_stream_set_state_callback(FStream, nullptr, nullptr);
        pa_stream_set_write_callback(FStream, nullptr, nullptr);
        pa_stream_disconnect(FStream);
        pa_stream_unref(FStream);
        FStream = nullptr;
    }
    if (FContext) {
        pa_context_set_state_callback(FContext, nullptr, nullptr);
        pa_context_disconnect(FContext);
        pa_context_unref(FContext);
        FContext = nullptr;
    }
}

void PulseSpeaker::contextStateChanged(pa_context *context, void *self)
{
    if (pa_context_get_state(context) == PA_CONTEXT_READY)
        static_cast<PulseSpeaker *>(self)->openStream();
}

void PulseSpeaker::openStream()
{
    FChanges.clear();
    FWritten = 0;
    FFrequency = 0;
    FCorked = true;
    anchorNow(0);
    FStream = pa_stream_new(FContext, "Godzinarz: brzęczyk", &SampleSpec, nullptr);
    pa_stream_set_state_callback(FStream, &PulseSpeaker::streamStateChanged, this);
    pa_stream_set_write_callback(FStream, &PulseSpeaker::streamWritable, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<quint32>(-1);
    buffer.tlength = bytesForMs(TargetLatencyMs);
    buffer.prebuf = 0;
    buffer.minreq = bytesForMs(MinRequestMs);
    buffer.fragsize = static_cast<quint32>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    pa_stream_connect_playback(FStream, nullptr, &buffer, flags, nullptr, nullptr);
}

void PulseSpeaker::streamStateChanged(pa_stream *stream, void *self)
{
    // A tone asked for while the server was away starts as soon as it can.
    auto *speaker = static_cast<PulseSpeaker *>(self);
    if (pa_stream_get_state(stream) == PA_STREAM_READY && speaker->FWanted > 0)
        speaker->askFor(speaker->FWanted);
}

void PulseSpeaker::setCorked(bool corked)
{
    if (corked == FCorked)
        return;
    FCorked = corked;
    if (!corked)
        anchorNow(FWritten - samplesForMs(TargetLatencyMs));
    forget(pa_stream_cork(FStream, corked ? 1 : 0, nullptr, nullptr));
}

qint64 PulseSpeaker::sampleHeard(Clock::time_point asked) const
{
    const double sinceAnchor = std::chrono::duration<double>(asked - FAnchorTime).count();
    return FAnchorSample + qint64(sinceAnchor * SampleRate) + samplesForMs(ChangeDelayMs);
}

void PulseSpeaker::anchorNow(qint64 playing)
{
    FAnchorTime = Clock::now();
    FAnchorSample = playing;
}

void PulseSpeaker::keepAnchor(qint64 playing)
{
    const double since = std::chrono::duration<double>(Clock::now() - FAnchorTime).count();
    const qint64 expected = FAnchorSample + qint64(since * SampleRate);
    const bool silent = FFrequency == 0 && FChanges.empty();
    if (qAbs(expected - playing) > samplesForMs(silent ? DriftToleranceMs : StallToleranceMs))
        anchorNow(playing);
}

void PulseSpeaker::streamWritable(pa_stream *, size_t bytes, void *self)
{
    static_cast<PulseSpeaker *>(self)->writeWave(bytes);
}

void PulseSpeaker::writeWave(size_t bytes)
{
    std::vector<qint16> samples(bytes / sizeof(qint16));
    // The server asks for enough to fill its buffer to the target again, so
    // the end of this request lies that far ahead of what is playing now.
    keepAnchor(FWritten + qint64(samples.size()) - samplesForMs(TargetLatencyMs));
    for (qint16 &sample : samples) {
        // A change asked for during a stall is already due: it takes effect
        // at once, in order, rather than late for good.
        while (!FChanges.empty() && sampleHeard(FChanges.front().asked) <= FWritten) {
            FFrequency = FChanges.front().frequency;
            FChanges.pop_front();
            FPhase = 0;
        }
        ++FWritten;
        if (FFrequency > 0) {
            sample = FPhase < 0.5 ? Amplitude : qint16(-Amplitude);
            FPhase += FFrequency / SampleRate;
            FPhase -= static_cast<int>(FPhase);
        } else {
            sample = 0;
        }
    }
    pa_stream_write(FStream, samples.data(), samples.size() * sizeof(qint16), nullptr, 0,
                    PA_SEEK_RELATIVE);
    if (FFrequency > 0 || !FChanges.empty())
        return;
    FSilentSamples += static_cast<qint64>(samples.size());
    if (FSilentSamples > samplesForMs(IdleCorkMs))
        setCorked(true);
}
