// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <deque>

// The sound server's output that carries the melody, made heard while it
// plays: a PC speaker obeys no mixer, and an alarm left muted or at a
// whisper by the last film would ring in silence. The sink is unmuted and
// each channel brought up to AudibleVolume, no further; when the melody's
// stream ends, it gets back what it had, but for what the person changed
// meanwhile (turning it down is theirs to keep). Another program that
// raised the same sink finds it loud already and changes nothing, so
// whichever ends last leaves it as the person had it. Every call is made
// under the sound thread's main-loop lock.
class AudibleSink
{
public:
    // Starts making the sink heard; what the server answers comes later.
    void raise(pa_context *context, uint32_t sink);
    // Starts giving the sink back what it had; nothing when nothing was
    // changed. The sink raised before is forgotten at once.
    void restore(pa_context *context);
    // No change to the sink is on its way to the server.
    bool settled() const { return FPending == 0; }

private:
    // A sink as the person had it and as it was made.
    struct Change
    {
        uint32_t sink = PA_INVALID_INDEX;
        pa_cvolume before{};
        pa_cvolume raised{};
        bool volumeRaised = false;
        bool unmuted = false;
    };

    static void described(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void describedForRestore(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void operationDone(pa_context *context, int success, void *self);

    // Whether the request went out; its answer is awaited until it comes.
    bool ask(pa_operation *operation);

    // The sink being raised (none: PA_INVALID_INDEX).
    Change FRaised;
    // Those being given back, in the order the server answers.
    std::deque<Change> FRestoring;
    int FPending = 0;
};
