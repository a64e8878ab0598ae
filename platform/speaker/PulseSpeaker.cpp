// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseSpeaker.h"

#include <pulse/pulseaudio.h>

#include <thread>
#include <vector>

namespace {

constexpr qint16 Amplitude = 9000;
// Data the server keeps ahead of playback, refilled every MinRequestMs: the
// sound thread, the server or the whole machine may stall this long before
// the sound breaks up. Larger refills would wake the server less often, but
// a change of tone can only be placed in data not yet written.
constexpr int TargetLatencyMs = 100;
constexpr int MinRequestMs = 25;
// How long after it was due a change of tone is heard: more than the data
// kept ahead of playback, so a change asked for at once, or a little late
// (the player wakes up to some tens of milliseconds late on a busy machine),
// still lands in data not yet written.
constexpr int ChangeDelayMs = 150;
// Playback this far from where the clock expects it means drift, or a stall
// when a note is sounding. How late the server's requests arrive varies by
// several milliseconds, which must not reach a note's length: the tie is
// renewed at the small error only in silence.
constexpr int DriftToleranceMs = 3;
constexpr int StallToleranceMs = 100;
// Silence longer than this closes the stream until the next note: even a
// corked stream keeps the server waking a hundred times a second.
constexpr int IdleCloseMs = 3000;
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

} // namespace

PulseSpeaker::PulseSpeaker()
    : FLoop(pa_threaded_mainloop_new())
{
    // Without memory for its own thread the speaker stays silent; the alarm
    // still keeps its time.
    if (!FLoop)
        return;
    pa_threaded_mainloop_start(FLoop);
    MainLoopLock lock(FLoop);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(FLoop);
    FIdleClose = api->defer_new(api, &PulseSpeaker::idleLasted, this);
    api->defer_enable(FIdleClose, 0);
    connectToServer();
}

PulseSpeaker::~PulseSpeaker()
{
    if (!FLoop)
        return;
    {
        MainLoopLock lock(FLoop);
        dropConnection();
        pa_threaded_mainloop_get_api(FLoop)->defer_free(FIdleClose);
    }
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
}

bool PulseSpeaker::detect()
{
    if (!FLoop)
        return false;
    const auto deadline = SteadyClock::now() + DetectTimeout;
    while (SteadyClock::now() < deadline) {
        {
            MainLoopLock lock(FLoop);
            if (answeringNow())
                return true;
            if (broken())
                return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool PulseSpeaker::answering() const
{
    if (!FLoop)
        return false;
    MainLoopLock lock(FLoop);
    return answeringNow();
}

void PulseSpeaker::beginTone(double frequency, Lateness late)
{
    if (!FLoop)
        return;
    MainLoopLock lock(FLoop);
    askFor(frequency, SteadyClock::now() - late);
    if (broken() && SteadyClock::now() - FLastAttempt >= ReconnectPause) {
        dropConnection();
        connectToServer();
    }
}

void PulseSpeaker::endTone(Lateness late)
{
    if (!FLoop)
        return;
    MainLoopLock lock(FLoop);
    askFor(0, SteadyClock::now() - late);
}

void PulseSpeaker::askFor(double frequency, SteadyClock::time_point due)
{
    FWanted = frequency;
    if (!answeringNow())
        return;
    if (!FStream) {
        if (frequency == 0)
            return;
        openStream();
    }
    if (frequency > 0)
        FSilentSamples = 0;
    // Asked while the stream opens, a change is placed once it plays, still
    // by the moment it was due.
    FChanges.push_back({due, frequency});
}

bool PulseSpeaker::answeringNow() const
{
    return FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY;
}

bool PulseSpeaker::broken() const
{
    return !FContext || !PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext))
           || (FStream && !PA_STREAM_IS_GOOD(pa_stream_get_state(FStream)));
}

void PulseSpeaker::connectToServer()
{
    FLastAttempt = SteadyClock::now();
    // NULL when memory runs short: a server that did not answer, asked
    // again at a later note.
    FContext = pa_context_new(pa_threaded_mainloop_get_api(FLoop), "Godzinarz");
    if (!FContext)
        return;
    pa_context_set_state_callback(FContext, &PulseSpeaker::contextStateChanged, this);
    pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseSpeaker::dropConnection()
{
    closeStream();
    if (FContext) {
        pa_context_set_state_callback(FContext, nullptr, nullptr);
        pa_context_disconnect(FContext);
        pa_context_unref(FContext);
        FContext = nullptr;
    }
}

void PulseSpeaker::contextStateChanged(pa_context *context, void *self)
{
    // A tone asked for while the server was away starts as soon as it can.
    auto *speaker = static_cast<PulseSpeaker *>(self);
    if (pa_context_get_state(context) == PA_CONTEXT_READY && speaker->FWanted > 0)
        speaker->askFor(speaker->FWanted, SteadyClock::now());
}

void PulseSpeaker::openStream()
{
    FChanges.clear();
    FWritten = 0;
    FFrequency = 0;
    FSilentSamples = 0;
    FStream = pa_stream_new(FContext, "Godzinarz: brzęczyk", &SampleSpec, nullptr);
    if (!FStream)
        return;
    pa_stream_set_state_callback(FStream, &PulseSpeaker::streamStateChanged, this);
    pa_stream_set_write_callback(FStream, &PulseSpeaker::streamWritable, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<quint32>(-1);
    buffer.tlength = bytesForMs(TargetLatencyMs);
    buffer.prebuf = 0;
    buffer.minreq = bytesForMs(MinRequestMs);
    buffer.fragsize = static_cast<quint32>(-1);
    if (pa_stream_connect_playback(FStream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        closeStream();
}

void PulseSpeaker::closeStream()
{
    pa_threaded_mainloop_get_api(FLoop)->defer_enable(FIdleClose, 0);
    if (!FStream)
        return;
    pa_stream_set_state_callback(FStream, nullptr, nullptr);
    pa_stream_set_write_callback(FStream, nullptr, nullptr);
    pa_stream_disconnect(FStream);
    pa_stream_unref(FStream);
    FStream = nullptr;
}

void PulseSpeaker::streamStateChanged(pa_stream *stream, void *self)
{
    // Nothing is written yet: the first sample plays as soon as it arrives.
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        static_cast<PulseSpeaker *>(self)->anchorNow(0);
}

void PulseSpeaker::idleLasted(pa_mainloop_api *api, pa_defer_event *event, void *self)
{
    api->defer_enable(event, 0);
    static_cast<PulseSpeaker *>(self)->closeStream();
}

qint64 PulseSpeaker::sampleHeard(SteadyClock::time_point due) const
{
    const double sinceAnchor = std::chrono::duration<double>(due - FAnchorTime).count();
    return FAnchorSample + qint64(sinceAnchor * SampleRate) + samplesForMs(ChangeDelayMs);
}

void PulseSpeaker::anchorNow(qint64 playing)
{
    FAnchorTime = SteadyClock::now();
    FAnchorSample = playing;
}

void PulseSpeaker::keepAnchor(qint64 playing)
{
    const double since = std::chrono::duration<double>(SteadyClock::now() - FAnchorTime).count();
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
        // A change asked for during a stall is already overdue: it takes
        // effect at once, in order, rather than late for good.
        while (!FChanges.empty() && sampleHeard(FChanges.front().due) <= FWritten) {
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
    // Closed once this callback has returned, not from inside it.
    if (FSilentSamples > samplesForMs(IdleCloseMs))
        pa_threaded_mainloop_get_api(FLoop)->defer_enable(FIdleClose, 1);
}
