// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/pulse/AudibleSink.h"
#include "platform/sound/engine/ForeseenTones.h"
#include "platform/sound/ServerSpeaker.h"
#include "platform/sound/engine/SquareWave.h"

#include <QtGlobal>

#include <chrono>
#include <deque>

struct pa_context;
struct pa_defer_event;
struct pa_server_info;
struct pa_sink_input_info;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

// The desktop's sound server (PulseAudio, or PipeWire's PulseAudio service)
// playing the speaker's square wave in a low-latency stream, so a short note
// comes out whole. The stream opens at the first note and closes after a few
// seconds of silence, so an armed alarm costs the server nothing. A server
// that goes away is looked for again at the next note. Every change of tone
// is heard a fixed delay after it was due, placed at its exact sample, so
// notes keep their lengths whatever the size of the chunks the server asks
// for, and when the change was asked for a little late. It lives in the
// sound module, loaded by loadPulseSpeaker().
class PulseSpeaker final : public ServerSpeaker
{
public:
    PulseSpeaker();
    ~PulseSpeaker() override;

    bool detect() override;
    void beginTone(double frequency, Due due) override;
    void endTone(Due due) override;
    bool foresee(double frequency, Due due) override;
    void forgetForeseen() override;

    bool answering() const override;

    // Closes the stream and waits a little for its sink to get back what it
    // had, before the program ends.
    void giveSinkBack();

private:
    using SteadyClock = std::chrono::steady_clock;

    struct Change
    {
        SteadyClock::time_point due;
        double frequency;
    };

    static void contextStateChanged(pa_context *context, void *self);
    static void serverDescribed(pa_context *context, const pa_server_info *info, void *self);
    static void streamStateChanged(pa_stream *stream, void *self);
    static void streamMoved(pa_stream *stream, void *self);
    static void streamWritable(pa_stream *stream, size_t bytes, void *self);
    static void timingReported(pa_stream *stream, void *self);
    static void streamsChanged(pa_context *context, pa_subscription_event_type_t event, uint32_t index, void *self);
    static void streamDescribed(pa_context *context, const pa_sink_input_info *info, int eol, void *self);
    static void gatheringEnded(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self);
    static void closeLater(pa_mainloop_api *api, pa_defer_event *event, void *self);

    void askFor(double frequency, Due due);
    // Waits, looking under the main-loop lock, until done says so or the
    // time is up.
    template<typename Done>
    void waitUntil(std::chrono::milliseconds timeout, Done done);
    bool answeringNow() const;
    bool broken() const;
    void connectToServer();
    void dropConnection();
    void openStream();
    // Undoes, in the stream's first moments, what the server remembered of
    // an earlier alarm's stream.
    void keepStreamHeard();
    void closeStream();
    // Puts the changes asked for into the stream: into data already written
    // by writing it again from the change on, the others as data is written.
    void placeChanges();
    // The stream position where a change due at that moment is heard.
    qint64 sampleHeard(SteadyClock::time_point due) const;
    qint64 playingSample() const;
    // What the sound device holds ahead of playback, which it would have to
    // take back for a change to be heard there.
    qint64 deviceSamples() const;
    // Ties the stream position playing now to the clock.
    void anchorNow(qint64 playing);
    // Keeps the tie to the server's report of what is playing.
    void followPlayback();
    void followStaleReports();
    quint32 bytesFor(int ms) const;
    qint64 samplesFor(int ms) const;
    void writeWave(size_t bytes);
    void writeSamples(qint64 count, qint64 rewound);

    pa_threaded_mainloop *FLoop = nullptr;
    // Everything below is touched under the main-loop lock.
    pa_context *FContext = nullptr;
    pa_stream *FStream = nullptr;
    // Closes the stream once the callback that ended it has returned.
    pa_defer_event *FCloseLater = nullptr;
    AudibleSink FSink; // the sink of the open stream
    pa_time_event *FPlaceSoon = nullptr; // while the stream is open
    bool FPlacing = false;
    SteadyClock::time_point FLastAttempt;
    std::deque<Change> FChanges;
    ForeseenTones FForeseen; // placed in the open stream
    double FWanted = 0;     // the tone asked for last
    SquareWave::Tone FTone; // the tone being written
    // Until the server has said at what rate it mixes: CD's, PulseAudio's own.
    static constexpr quint32 DefaultRate = 44100;
    quint32 FServerRate = DefaultRate;
    bool FDescribed = false; // the server has said it
    bool FReportsStale = false; // PipeWire's service, which reports a cycle late
    quint32 FRate = DefaultRate; // the open stream's
    qint64 FWritten = 0;
    qint64 FSilentSamples = 0;
    // A stream position and the moment it was playing: the tie that turns
    // the time a change is asked for into a sample.
    SteadyClock::time_point FAnchorTime;
    qint64 FAnchorSample = 0;
    bool FTimed = false; // the tie comes from the server's report
    bool FStarting = false; // nothing placed yet in the open stream
    qint64 FStartLag = 0;   // how late the open stream could start
    quint64 FLastReport = 0; // when the report followed last was made
    bool FLastReportBeyond = false; // it was a graph cycle off, or more
    // Until then a muted or lowered stream is the server's memory at work,
    // not the person's hand.
    SteadyClock::time_point FRememberedUntil;
};
