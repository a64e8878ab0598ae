// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <deque>
#include <map>
#include <string>

// The sound server's output that carries the melody, made heard while it
// plays: a PC speaker obeys no mixer, and an alarm left muted or at a
// whisper by the last film would ring in silence. The sink is unmuted and
// each channel brought up to AudibleVolume, no further; when the melody's
// stream ends, it gets back what it had, channel by channel, but for what
// the person changed meanwhile (turning it down is theirs to keep).
//
// Two alarms may ring on one sink: each notes on its connection to the
// server what the person had, and one that comes second takes that over
// from the first rather than the raised levels it finds. An alarm that
// ends while another still rings on the sink leaves it raised for that
// one, which gives it back in its turn. A connection lost mid-ring (a
// server restarted) keeps what is owed, by the sink's name, for the next
// connection. Every call is made under the sound thread's main-loop lock.
class AudibleSink
{
public:
    explicit AudibleSink(const char *applicationId);

    // Starts making the sink heard; what the server answers comes later.
    void raise(pa_context *context, uint32_t sink);
    // Starts giving the sink back what it had; nothing when nothing was
    // changed. The sink raised before is forgotten at once. Over a lost
    // connection, what is owed is kept for the next one.
    void restore(pa_context *context);
    // Gives back, over a new connection, what a lost one owed.
    void restoreOwed(pa_context *context);
    // The connection is going: the answers awaited will not come.
    void connectionLost();
    // No change to the sink is on its way to the server.
    bool settled() const { return FPending == 0; }

private:
    // A sink as the person had it and as it was made.
    struct Change
    {
        uint32_t sink = PA_INVALID_INDEX;
        std::string name;
        pa_cvolume before{};
        pa_cvolume raised{};
        bool volumeRaised = false;
        bool unmuted = false;
        // Another alarm still rings on the sink and gives it back.
        bool handedOver = false;
        // The streams on the sink have been listed, where they are asked for.
        bool streamsKnown = true;

        bool changedAnything() const { return volumeRaised || unmuted; }
    };

    static void clientsListed(pa_context *context, const pa_client_info *info, int eol, void *self);
    static void described(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void streamsListed(pa_context *context, const pa_sink_input_info *info, int eol, void *self);
    static void describedForRestore(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void operationDone(pa_context *context, int success, void *self);

    // Asks for the sink, by its name, to give it back what the change took.
    void giveBack(pa_context *context, const Change &change);
    // What the person had, as noted by another alarm or by this one before
    // its connection was lost; none where the sink is not raised by either.
    const Change *earlierChange(const std::string &sink) const;
    void publish(pa_context *context, const Change &change);
    void withdraw(pa_context *context, const std::string &sink);
    // Whether the request went out; its answer is awaited until it comes.
    bool ask(pa_operation *operation);

    const char *FApplicationId;
    // The sink being raised (none: PA_INVALID_INDEX).
    Change FRaised;
    // What other alarms noted, by sink name, while the sink is raised.
    std::map<std::string, Change> FNotedByOthers;
    // Those being given back, in the order the server answers.
    std::deque<Change> FRestoring;
    // Owed from a lost connection, by sink name.
    std::map<std::string, Change> FOwed;
    int FPending = 0;
};
