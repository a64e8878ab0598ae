// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/pulse/PulseSpeaker.h"

#include "platform/sound/engine/SquareWave.h"

#include <pulse/pulseaudio.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using SquareWave::Sample;
// Data kept ahead of playback, refilled every MinRequestMs: the sound
// thread, the server or the whole machine may stall this long before the
// sound breaks up. The server splits it: (TargetLatencyMs - 2 *
// MinRequestMs) / 2 = 48 ms is taken by the sound device, the rest waits in
// the stream's own queue.
// 48 ms is more than the largest cycle PipeWire's graph runs by default
// (2048 frames, 43 ms at 48 kHz): a stream that asks for less makes it run
// the whole graph in shorter cycles, waking its processes twice as often.
// A change of tone does not wait for that queue to play out: the part not
// yet passed on to the device is written again from the change on, so the
// device never has to take back what it was given.
// Each request for more costs the server two wake-ups, so they are made
// rare; but the rewrite at a change must stay one message (libpulse splits
// data beyond 64 KiB, 0.68 s of samples at 48 kHz, and each part wakes the
// server again): the rewrite, at most the queue less the device's part,
// bounds the queue and so the refill.
constexpr int TargetLatencyMs = 730;
constexpr int MinRequestMs = 317;
// How long after it was due a change of tone is heard: the device's part,
// the 40 ms a player on a busy machine may ask for a change late (it
// catches up), and a margin, so that the change still lands on its sample.
constexpr int ChangeDelayMs = 100;
// The least time a rewrite needs to reach the server before the device
// takes its first sample.
constexpr int RewriteMarginMs = 5;
// The changes asked for within this many microseconds are the port writes
// that end a note and start the next: they are written into the stream
// together, in one rewrite rather than one for each.
constexpr pa_usec_t GatherUs = 10000;
// Playback this far from where the clock expects it means drift, or a stall
// when a note is sounding. PulseAudio's clock, followed between its reports,
// wavers by a little, which must not reach a note's length: the tie is
// renewed at the small error only in silence.
constexpr int DriftToleranceMs = 3;
constexpr int StallToleranceMs = 100;
// PipeWire's PulseAudio service reports what it has played about every
// 1.5 s, up to one cycle of its graph stale (2048 frames: 43 ms at 48 kHz),
// and libpulse's clock between its reports runs slow by up to 4 %: there
// the tie carries the server's own report forward on the steady clock, and
// in silence moves by a sixty-fourth of each report's error, so that a
// lasting drift is followed (a sound card's tens of millionths within a few
// milliseconds) and a stale report shifts no pass of the melody by more than
// a millisecond (an eighth moved passes up to 6 ms). Beyond a graph cycle
// the error is real where the next report shows it too (the device stalled
// or skipped), and the tie is renewed then; on a busy machine one report
// alone can come later than that.
constexpr int ReportsAveraged = 64;
constexpr int GraphCycleToleranceMs = 50;
// What the servers remember of an earlier stream of the same role (muted,
// turned down) is applied to a new one as it starts: by PulseAudio before
// it plays, by WirePlumber a moment after. Within this time a muted or
// lowered stream is that memory and is undone; later, it is the person.
constexpr auto RememberedSettingsTime = std::chrono::milliseconds(1500);
// Silence longer than this closes the stream until the next note: even a
// corked stream keeps the server waking a hundred times a second.
constexpr int IdleCloseMs = 3000;
constexpr auto ReconnectPause = std::chrono::milliseconds(500);
constexpr auto DetectTimeout = std::chrono::milliseconds(300);
// The longest the end of the program waits for the server to take back the
// change to the sink: a server that does not answer by then is gone.
constexpr auto SinkSettleTimeout = std::chrono::milliseconds(500);

// What the program and its stream are, as the desktop's sound settings
// list them. The role is an alarm's: PulseAudio's and PipeWire's policies
// lower or pause music and video for a call, never an alarm.
constexpr char ApplicationName[] = "Godzinarz";
constexpr char ApplicationId[] = "pl.godzinarz.Godzinarz";
constexpr char StreamName[] = "Godzinarz: brzęczyk";
constexpr char StreamRole[] = "alarm";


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

// Qt ends the program with exit() when its X server goes away, past every
// destructor: the sink is given back from there as well.
PulseSpeaker *speakerToSettleAtExit = nullptr;

void giveSinkBackAtExit()
{
    if (speakerToSettleAtExit)
        speakerToSettleAtExit->giveSinkBack();
}

} // namespace

PulseSpeaker::PulseSpeaker()
    : FLoop(pa_threaded_mainloop_new())
    , FSink(ApplicationId)
{
    // Without memory for its own thread the speaker stays silent; the alarm
    // still keeps its time.
    if (!FLoop)
        return;
    pa_threaded_mainloop_start(FLoop);
    MainLoopLock lock(FLoop);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(FLoop);
    FCloseLater = api->defer_new(api, &PulseSpeaker::closeLater, this);
    api->defer_enable(FCloseLater, 0);
    connectToServer();
    speakerToSettleAtExit = this;
    [[maybe_unused]] static const int registered = std::atexit(giveSinkBackAtExit);
}

PulseSpeaker::~PulseSpeaker()
{
    if (!FLoop)
        return;
    speakerToSettleAtExit = nullptr;
    giveSinkBack();
    {
        MainLoopLock lock(FLoop);
        dropConnection();
        pa_threaded_mainloop_get_api(FLoop)->defer_free(FCloseLater);
    }
    pa_threaded_mainloop_stop(FLoop);
    pa_threaded_mainloop_free(FLoop);
}

bool PulseSpeaker::detect()
{
    if (!FLoop)
        return false;
    bool answered = false;
    waitUntil(DetectTimeout, [&] {
        answered = answeringNow();
        return answered || broken();
    });
    return answered;
}

void PulseSpeaker::giveSinkBack()
{
    {
        MainLoopLock lock(FLoop);
        closeStream();
        if (answeringNow())
            FSink.restoreOwed(FContext);
    }
    waitUntil(SinkSettleTimeout, [this] { return FSink.settled() || broken(); });
}

template<typename Done>
void PulseSpeaker::waitUntil(std::chrono::milliseconds timeout, Done done)
{
    const auto deadline = SteadyClock::now() + timeout;
    while (SteadyClock::now() < deadline) {
        {
            MainLoopLock lock(FLoop);
            if (done())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PulseSpeaker::answering() const
{
    if (!FLoop)
        return false;
    MainLoopLock lock(FLoop);
    return answeringNow();
}

void PulseSpeaker::beginTone(double frequency, Due due)
{
    if (!FLoop)
        return;
    MainLoopLock lock(FLoop);
    if (FForeseen.takes(frequency, due))
        return;
    askFor(frequency, due);
    if (broken() && SteadyClock::now() - FLastAttempt >= ReconnectPause) {
        dropConnection();
        connectToServer();
    }
}

void PulseSpeaker::endTone(Due due)
{
    if (!FLoop)
        return;
    MainLoopLock lock(FLoop);
    if (FForeseen.takes(0, due))
        return;
    askFor(0, due);
}

bool PulseSpeaker::foresee(double frequency, Due due)
{
    if (!FLoop)
        return false;
    MainLoopLock lock(FLoop);
    if (!answeringNow())
        return false;
    askFor(frequency, due);
    if (!FStream)
        return false;
    FForeseen.add(frequency, due);
    return true;
}

void PulseSpeaker::forgetForeseen()
{
    if (!FLoop)
        return;
    MainLoopLock lock(FLoop);
    FForeseen.forget();
}

void PulseSpeaker::askFor(double frequency, Due due)
{
    FWanted = frequency;
    if (!answeringNow())
        return;
    // One the server ended is closed first (its callback may not have run
    // yet), so that the tone is heard in a new one.
    if (FStream && !PA_STREAM_IS_GOOD(pa_stream_get_state(FStream)))
        closeStream();
    if (!FStream) {
        if (frequency == 0)
            return;
        openStream();
    }
    if (frequency > 0)
        FSilentSamples = 0;
    // Asked while the stream opens, a change is placed once it plays, still
    // by the moment it was due. It takes the place of every change told
    // ahead for after it: the rewrite from it on writes over those already
    // in the stream.
    while (!FChanges.empty() && FChanges.back().due > due)
        FChanges.pop_back();
    FChanges.push_back({due, frequency});
    if (FPlaceSoon && !FPlacing) {
        pa_context_rttime_restart(FContext, FPlaceSoon, pa_rtclock_now() + GatherUs);
        FPlacing = true;
    }
}

void PulseSpeaker::placeChanges()
{
    if (!FStream || pa_stream_get_state(FStream) != PA_STREAM_READY)
        return;
    followPlayback();
    if (FChanges.empty())
        return;
    const qint64 earliest = playingSample() + deviceSamples() + samplesFor(RewriteMarginMs);
    // A stream that a busy server started late plays what was asked for
    // meanwhile whole, and the melody after it as late: placed by when they
    // were due, the notes of the first pass would all be overdue and heard
    // as nothing.
    if (FStarting && FTimed) {
        FStartLag = qMax<qint64>(0, earliest - sampleHeard(FChanges.front().due));
        FStarting = false;
    }
    // A change due during a stall is already overdue: it is heard as soon
    // as it can be, rather than late for good.
    const qint64 at = qMax(sampleHeard(FChanges.front().due), earliest);
    // Changes past what is written are made as it is written.
    if (at >= FWritten)
        return;
    // What is written from the first change on is written again, with every
    // change in it at its sample; overdue ones at once, in order.
    const qint64 overwritten = FWritten - at;
    FWritten = at;
    FTone.start(FChanges.front().frequency);
    FChanges.pop_front();
    writeSamples(overwritten, overwritten);
}

bool PulseSpeaker::answeringNow() const
{
    return FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY && FDescribed;
}

bool PulseSpeaker::broken() const
{
    return !FContext || !PA_CONTEXT_IS_GOOD(pa_context_get_state(FContext));
}

void PulseSpeaker::connectToServer()
{
    FLastAttempt = SteadyClock::now();
    FDescribed = false;
    // NULL when memory runs short: a server that did not answer, asked
    // again at a later note.
    pa_proplist *program = pa_proplist_new();
    pa_proplist_sets(program, PA_PROP_APPLICATION_NAME, ApplicationName);
    pa_proplist_sets(program, PA_PROP_APPLICATION_ID, ApplicationId);
    pa_proplist_sets(program, PA_PROP_APPLICATION_ICON_NAME, ApplicationId);
    FContext = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(FLoop), ApplicationName, program);
    pa_proplist_free(program);
    if (!FContext)
        return;
    pa_context_set_state_callback(FContext, &PulseSpeaker::contextStateChanged, this);
    pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
}

void PulseSpeaker::dropConnection()
{
    closeStream();
    FSink.connectionLost();
    if (FContext) {
        pa_context_set_state_callback(FContext, nullptr, nullptr);
        pa_context_disconnect(FContext);
        pa_context_unref(FContext);
        FContext = nullptr;
    }
}

void PulseSpeaker::contextStateChanged(pa_context *context, void *self)
{
    // The server answers once it has said at what rate it mixes.
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    if (pa_operation *asked = pa_context_get_server_info(context, &PulseSpeaker::serverDescribed, self))
        pa_operation_unref(asked);
}

void PulseSpeaker::serverDescribed(pa_context *, const pa_server_info *info, void *self)
{
    auto *speaker = static_cast<PulseSpeaker *>(self);
    if (info && pa_sample_spec_valid(&info->sample_spec))
        speaker->FServerRate = info->sample_spec.rate;
    // "PulseAudio (on PipeWire 1.4.2)"
    speaker->FReportsStale = info && info->server_name && strstr(info->server_name, "PipeWire");
    speaker->FDescribed = true;
    // A tone asked for while the server was away starts as soon as it can.
    if (speaker->FWanted > 0)
        speaker->askFor(speaker->FWanted, SteadyClock::now());
}

quint32 PulseSpeaker::bytesFor(int ms) const
{
    return static_cast<quint32>(samplesFor(ms) * qint64(sizeof(Sample)));
}

qint64 PulseSpeaker::samplesFor(int ms) const
{
    return qint64(FRate) * ms / 1000;
}

void PulseSpeaker::openStream()
{
    FChanges.clear();
    FStarting = true;
    FStartLag = 0;
    FWritten = 0;
    FTone.start(0);
    FSilentSamples = 0;
    FTimed = false;
    FLastReportBeyond = false;
    // At the rate the server mixes, the square wave's edges reach the
    // device as they are written: resampled, each cut of a note would ring
    // on for a few milliseconds, and the server would pay for resampling.
    FRate = FServerRate;
    const pa_sample_spec format{PA_SAMPLE_S16NE, FRate, 1};
    pa_proplist *melody = pa_proplist_new();
    pa_proplist_sets(melody, PA_PROP_MEDIA_ROLE, StreamRole);
    FStream = pa_stream_new_with_proplist(FContext, StreamName, &format, nullptr, melody);
    pa_proplist_free(melody);
    if (!FStream)
        return;
    FPlaceSoon = pa_context_rttime_new(FContext, PA_USEC_INVALID, &PulseSpeaker::gatheringEnded, this);
    pa_stream_set_state_callback(FStream, &PulseSpeaker::streamStateChanged, this);
    pa_stream_set_moved_callback(FStream, &PulseSpeaker::streamMoved, this);
    pa_stream_set_write_callback(FStream, &PulseSpeaker::streamWritable, this);
    pa_stream_set_latency_update_callback(FStream, &PulseSpeaker::timingReported, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<quint32>(-1);
    buffer.tlength = bytesFor(TargetLatencyMs);
    // Played out, the stream waits for data instead of running on past
    // what is written, where later writes would be dropped.
    buffer.prebuf = sizeof(Sample);
    buffer.minreq = bytesFor(MinRequestMs);
    buffer.fragsize = static_cast<quint32>(-1);
    // The playing position may go back: joining a sink another program
    // holds at a long latency, the first reports run ahead of what is
    // really played until the sink's latency comes down.
    // Unmuted and at full volume, whatever the server remembers of an
    // earlier alarm's stream that was muted or turned down: the servers
    // apply a remembered setting only where the stream brings none.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                         | PA_STREAM_NOT_MONOTONIC | PA_STREAM_AUTO_TIMING_UPDATE
                                         | PA_STREAM_START_UNMUTED);
    pa_cvolume full;
    pa_cvolume_set(&full, format.channels, PA_VOLUME_NORM);
    if (pa_stream_connect_playback(FStream, nullptr, &buffer, flags, &full, nullptr) < 0)
        closeStream();
}

void PulseSpeaker::closeStream()
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(FLoop);
    api->defer_enable(FCloseLater, 0);
    if (FPlaceSoon)
        api->time_free(FPlaceSoon);
    FPlaceSoon = nullptr;
    FPlacing = false;
    FForeseen.forget();
    if (!FStream)
        return;
    FSink.restore(FContext);
    pa_stream_set_state_callback(FStream, nullptr, nullptr);
    pa_stream_set_moved_callback(FStream, nullptr, nullptr);
    pa_stream_set_write_callback(FStream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(FStream, nullptr, nullptr);
    pa_stream_disconnect(FStream);
    pa_stream_unref(FStream);
    FStream = nullptr;
}

void PulseSpeaker::streamStateChanged(pa_stream *stream, void *self)
{
    auto *speaker = static_cast<PulseSpeaker *>(self);
    // Ended by the server (or by a person, from the sound settings): the
    // stream alone is closed, once this callback has returned, and its sink
    // given back over the connection, which still serves; the next note
    // opens another.
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        pa_threaded_mainloop_get_api(speaker->FLoop)->defer_enable(speaker->FCloseLater, 1);
        return;
    }
    // Nothing is written yet: the first sample plays as soon as it arrives,
    // until the server says otherwise.
    if (pa_stream_get_state(stream) != PA_STREAM_READY)
        return;
    speaker->anchorNow(0);
    speaker->FSink.raise(speaker->FContext, pa_stream_get_device_index(stream));
    speaker->FRememberedUntil = SteadyClock::now() + RememberedSettingsTime;
    pa_context_set_subscribe_callback(speaker->FContext, &PulseSpeaker::streamsChanged, speaker);
    if (pa_operation *asked = pa_context_subscribe(speaker->FContext, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
        pa_operation_unref(asked);
    speaker->keepStreamHeard();
}

void PulseSpeaker::streamsChanged(pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *self)
{
    auto *speaker = static_cast<PulseSpeaker *>(self);
    if (SteadyClock::now() >= speaker->FRememberedUntil) {
        if (pa_operation *asked = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_NULL, nullptr, nullptr))
            pa_operation_unref(asked);
        return;
    }
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_CHANGE && speaker->FStream
        && index == pa_stream_get_index(speaker->FStream))
        speaker->keepStreamHeard();
}

void PulseSpeaker::keepStreamHeard()
{
    if (pa_operation *asked = pa_context_get_sink_input_info(FContext, pa_stream_get_index(FStream),
                                                             &PulseSpeaker::streamDescribed, this))
        pa_operation_unref(asked);
}

void PulseSpeaker::streamDescribed(pa_context *context, const pa_sink_input_info *info, int eol, void *)
{
    if (eol != 0 || !info)
        return;
    if (info->mute)
        if (pa_operation *asked = pa_context_set_sink_input_mute(context, info->index, 0, nullptr, nullptr))
            pa_operation_unref(asked);
    if (pa_cvolume_max(&info->volume) < PA_VOLUME_NORM) {
        pa_cvolume full;
        pa_cvolume_set(&full, info->volume.channels, PA_VOLUME_NORM);
        if (pa_operation *asked = pa_context_set_sink_input_volume(context, info->index, &full, nullptr, nullptr))
            pa_operation_unref(asked);
    }
}

void PulseSpeaker::streamMoved(pa_stream *stream, void *self)
{
    // Its sink removed, or another made the default: the new one is heard,
    // the old one given back.
    auto *speaker = static_cast<PulseSpeaker *>(self);
    speaker->FSink.restore(speaker->FContext);
    speaker->FSink.raise(speaker->FContext, pa_stream_get_device_index(stream));
}

void PulseSpeaker::gatheringEnded(pa_mainloop_api *, pa_time_event *, const timeval *, void *self)
{
    auto *speaker = static_cast<PulseSpeaker *>(self);
    speaker->FPlacing = false;
    speaker->placeChanges();
}

void PulseSpeaker::closeLater(pa_mainloop_api *api, pa_defer_event *event, void *self)
{
    api->defer_enable(event, 0);
    static_cast<PulseSpeaker *>(self)->closeStream();
}

qint64 PulseSpeaker::sampleHeard(SteadyClock::time_point due) const
{
    const double sinceAnchor = std::chrono::duration<double>(due - FAnchorTime).count();
    return FAnchorSample + qint64(sinceAnchor * FRate) + samplesFor(ChangeDelayMs) + FStartLag;
}

void PulseSpeaker::anchorNow(qint64 playing)
{
    FAnchorTime = SteadyClock::now();
    FAnchorSample = playing;
}

qint64 PulseSpeaker::deviceSamples() const
{
    const pa_timing_info *timing = pa_stream_get_timing_info(FStream);
    return timing ? qint64(timing->sink_usec * FRate / PA_USEC_PER_SEC) : 0;
}

qint64 PulseSpeaker::playingSample() const
{
    const double since = std::chrono::duration<double>(SteadyClock::now() - FAnchorTime).count();
    return FAnchorSample + qint64(since * FRate);
}

void PulseSpeaker::followPlayback()
{
    if (FReportsStale) {
        followStaleReports();
        return;
    }
    pa_usec_t played = 0;
    // No report from the server yet: the first guess holds.
    if (pa_stream_get_time(FStream, &played) < 0)
        return;
    const qint64 playing = qint64(played * FRate / PA_USEC_PER_SEC);
    const bool silent = FTone.frequency() == 0 && FChanges.empty();
    const qint64 tolerance = samplesFor(silent ? DriftToleranceMs : StallToleranceMs);
    if (!FTimed || qAbs(playingSample() - playing) > tolerance)
        anchorNow(playing);
    FTimed = true;
}

void PulseSpeaker::followStaleReports()
{
    const pa_timing_info *timing = pa_stream_get_timing_info(FStream);
    // No report from the server yet: the first guess holds.
    if (!timing || timing->read_index_corrupt)
        return;
    const pa_usec_t reportedAt = pa_timeval_load(&timing->timestamp);
    if (FTimed && reportedAt == FLastReport)
        return;
    FLastReport = reportedAt;
    // What the device played at the report, carried forward to now.
    const pa_usec_t age = timing->playing ? pa_timeval_age(&timing->timestamp) : 0;
    const qint64 playing = timing->read_index / qint64(sizeof(Sample))
                           - qint64(timing->sink_usec * FRate / PA_USEC_PER_SEC)
                           + qint64(age * FRate / PA_USEC_PER_SEC);
    const qint64 error = playing - playingSample();
    const bool silent = FTone.frequency() == 0 && FChanges.empty();
    const bool beyond = qAbs(error) > samplesFor(silent ? GraphCycleToleranceMs : StallToleranceMs);
    if (!FTimed || (beyond && FLastReportBeyond)) {
        anchorNow(playing);
        FLastReportBeyond = false;
    } else {
        if (silent && !beyond)
            FAnchorSample += error / ReportsAveraged;
        FLastReportBeyond = beyond;
    }
    FTimed = true;
}

void PulseSpeaker::timingReported(pa_stream *, void *self)
{
    static_cast<PulseSpeaker *>(self)->placeChanges();
}

void PulseSpeaker::streamWritable(pa_stream *, size_t bytes, void *self)
{
    static_cast<PulseSpeaker *>(self)->writeWave(bytes);
}

void PulseSpeaker::writeWave(size_t bytes)
{
    // Changes overdue by now are placed first, so the new data follows them.
    placeChanges();
    const qint64 count = qint64(bytes / sizeof(Sample));
    writeSamples(count, 0);
    if (FTone.frequency() > 0 || !FChanges.empty())
        return;
    FSilentSamples += count;
    // Closed once this callback has returned, not from inside it.
    if (FSilentSamples > samplesFor(IdleCloseMs))
        pa_threaded_mainloop_get_api(FLoop)->defer_enable(FCloseLater, 1);
}

void PulseSpeaker::writeSamples(qint64 count, qint64 rewound)
{
    std::vector<Sample> samples(static_cast<size_t>(count));
    for (Sample &sample : samples) {
        // Until the server has said what it plays, where a change lands is
        // a guess the device may take before it is put right: silence
        // waits, and the server's first report places the changes.
        while (FTimed && !FChanges.empty() && sampleHeard(FChanges.front().due) <= FWritten) {
            FTone.start(FChanges.front().frequency);
            FChanges.pop_front();
        }
        ++FWritten;
        sample = FTone.next(FRate);
    }
    // A rewrite seeks back from where the server's queue ends. Both servers
    // count a relative seek as neither asked nor given, while PipeWire's
    // counts the data written after an absolute one as newly given: it asks
    // at once for as much again, one more message each way at every change.
    pa_stream_write(FStream, samples.data(), samples.size() * sizeof(Sample), nullptr,
                    -rewound * qint64(sizeof(Sample)), PA_SEEK_RELATIVE);
}

extern "C" Q_DECL_EXPORT ServerSpeaker *godzinarz_pulse_speaker()
{
    return new PulseSpeaker;
}
