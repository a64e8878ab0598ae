#include "PulseSpeaker.h"

#include <pulse/pulseaudio.h>

#include <QtGlobal>

#include <thread>
#include <vector>

namespace {

constexpr qint16 Amplitude = 9000;
// Buffer length the server keeps ahead of playback: a note starts and ends at
// most this late, and every note is late by the same amount.
constexpr int TargetLatencyMs = 10;
// How long after it is asked for a change of tone is heard: more than the
// data the stream keeps ahead of playback, so the change is never too late.
constexpr int ChangeDelayMs = 20;
// Silence longer than this corks the stream until the next note.
constexpr int IdleCorkMs = 3000;
constexpr auto ReconnectPause = std::chrono::milliseconds(500);
constexpr auto DetectTimeout = std::chrono::milliseconds(300);

constexpr pa_sample_spec SampleSpec{PA_SAMPLE_S16LE, PulseSpeaker::SampleRate, 1};

quint32 bytesForMs(int ms)
{
    return static_cast<quint32>(PulseSpeaker::SampleRate * ms / 1000 * sizeof(qint16));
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
    const auto deadline = std::chrono::steady_clock::now() + DetectTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            MainLoopLock lock(FLoop);
            const pa_context_state_t state = pa_context_get_state(FContext);
            if (state == PA_CONTEXT_READY)
                return true;
            if (!PA_CONTEXT_IS_GOOD(state))
                return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void PulseSpeaker::beginTone(double frequency)
{
    MainLoopLock lock(FLoop);
    FSilentSamples = 0;
    if (!connected()) {
        FWanted = frequency;
        if (std::chrono::steady_clock::now() - FLastAttempt >= ReconnectPause) {
            dropConnection();
            connectToServer();
        }
        return;
    }
    wakeStream();
    scheduleChange(frequency);
}

void PulseSpeaker::endTone()
{
    MainLoopLock lock(FLoop);
    if (connected())
        scheduleChange(0);
    else
        FWanted = 0;
}

void PulseSpeaker::scheduleChange(double frequency)
{
    pa_usec_t played = 0;
    qint64 sample = FWritten;
    if (pa_stream_get_time(FStream, &played) == 0)
        sample = qint64(played * SampleRate / 1000000) + qint64(SampleRate) * ChangeDelayMs / 1000;
    FChanges.push_back({qMax(sample, FWritten), frequency});
    FWanted = frequency;
}

bool PulseSpeaker::connected() const
{
    return FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY && FStream
           && PA_STREAM_IS_GOOD(pa_stream_get_state(FStream));
}

void PulseSpeaker::connectToServer()
{
    FChanges.clear();
    FWritten = 0;
    FFrequency = 0;
    FLastAttempt = std::chrono::steady_clock::now();
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Godzinarz");
    pa_context_set_state_callback(FContext, &PulseSpeaker::contextStateChanged, this);
    pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseSpeaker::dropConnection()
{
    if (FStream) {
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
    FStream = pa_stream_new(FContext, "Godzinarz: brzęczyk", &SampleSpec, nullptr);
    pa_stream_set_write_callback(FStream, &PulseSpeaker::streamWritable, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<quint32>(-1);
    buffer.tlength = bytesForMs(TargetLatencyMs);
    buffer.prebuf = 0;
    buffer.minreq = bytesForMs(TargetLatencyMs / 2);
    buffer.fragsize = static_cast<quint32>(-1);
    // A tone asked for while the server was away starts with the stream.
    FFrequency = FWanted;
    FCorked = FFrequency == 0;
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
        | (FCorked ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS));
    pa_stream_connect_playback(FStream, nullptr, &buffer, flags, nullptr, nullptr);
}

void PulseSpeaker::wakeStream()
{
    if (!FCorked)
        return;
    FCorked = false;
    if (auto *op = pa_stream_cork(FStream, 0, nullptr, nullptr))
        pa_operation_unref(op);
}

void PulseSpeaker::streamWritable(pa_stream *, size_t bytes, void *self)
{
    static_cast<PulseSpeaker *>(self)->writeWave(bytes);
}

void PulseSpeaker::writeWave(size_t bytes)
{
    std::vector<qint16> samples(bytes / sizeof(qint16));
    for (qint16 &sample : samples) {
        while (!FChanges.empty() && FChanges.front().sample <= FWritten) {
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
    if (!FCorked && FSilentSamples > qint64(SampleRate) * IdleCorkMs / 1000) {
        FCorked = true;
        if (auto *op = pa_stream_cork(FStream, 1, nullptr, nullptr))
            pa_operation_unref(op);
    }
}
