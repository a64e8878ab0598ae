#pragma once

#include "SpeakerDevice.h"

#include <QtGlobal>

#include <chrono>
#include <deque>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The desktop's sound server (PulseAudio, or PipeWire's PulseAudio service)
// playing the speaker's square wave. One low-latency stream stays open, so a
// short note comes out whole; it is corked while nothing sounds, so an idle
// program costs nothing. A server that goes away is looked for again at the
// next note. Every change of tone is placed at the sample that plays a fixed
// delay after the change was asked for, so notes keep their exact lengths
// whatever the chunks the server asks for.
class PulseSpeaker final : public SpeakerDevice
{
public:
    static constexpr int SampleRate = 44100;

    PulseSpeaker();
    ~PulseSpeaker() override;

    bool detect() override;
    void beginTone(double frequency) override;
    void endTone() override;

private:
    static void contextStateChanged(pa_context *context, void *self);
    static void streamWritable(pa_stream *stream, size_t bytes, void *self);

    struct Change
    {
        qint64 sample; // stream position where the frequency changes
        double frequency;
    };

    void scheduleChange(double frequency);
    void connectToServer();
    void dropConnection();
    void openStream();
    void writeWave(size_t bytes);
    void wakeStream();
    bool connected() const;

    pa_threaded_mainloop *FLoop = nullptr;
    pa_context *FContext = nullptr;
    pa_stream *FStream = nullptr;
    std::chrono::steady_clock::time_point FLastAttempt;
    // Touched on the sound server's thread under the main-loop lock.
    std::deque<Change> FChanges;
    qint64 FWritten = 0;
    double FWanted = 0;
    double FFrequency = 0;
    double FPhase = 0;
    qint64 FSilentSamples = 0;
    bool FCorked = true;
};
