// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudibleSink.h"

#include "AudibleLevel.h"

#include <algorithm>

namespace {

// Each channel of the melody's sink is brought up to it.
constexpr pa_volume_t AudibleVolume = PA_VOLUME_NORM * AudiblePercent / 100;
// A level read back may differ from the one set by a rounding: PipeWire
// keeps levels as fractions.
constexpr pa_volume_t RoundingOfALevel = PA_VOLUME_NORM / 200;

bool sameLevel(pa_volume_t a, pa_volume_t b)
{
    return (a > b ? a - b : b - a) <= RoundingOfALevel;
}

// What the sink's channels get back: each still at the level it was raised
// to gets the person's own; one they moved meanwhile keeps their move.
pa_cvolume levelsGivenBack(const pa_cvolume &now, const pa_cvolume &before, const pa_cvolume &raised)
{
    pa_cvolume back = now;
    if (now.channels != raised.channels || before.channels != raised.channels)
        return back;
    for (unsigned channel = 0; channel < now.channels; ++channel)
        if (sameLevel(now.values[channel], raised.values[channel]))
            back.values[channel] = before.values[channel];
    return back;
}

} // namespace

void AudibleSink::raise(pa_context *context, uint32_t sink)
{
    FRaised = Change{};
    FRaised.sink = sink;
    ask(pa_context_get_sink_info_by_index(context, sink, &AudibleSink::described, this));
}

void AudibleSink::described(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *me = static_cast<AudibleSink *>(self);
    if (eol != 0) {
        --me->FPending;
        return;
    }
    // Given back before the server answered: nothing is to be changed.
    Change &change = me->FRaised;
    if (!info || info->index != change.sink)
        return;
    change.before = info->volume;
    change.raised = info->volume;
    for (unsigned channel = 0; channel < change.raised.channels; ++channel)
        change.raised.values[channel] = std::max(change.raised.values[channel], AudibleVolume);
    if (!pa_cvolume_equal(&change.raised, &change.before))
        change.volumeRaised = me->ask(pa_context_set_sink_volume_by_index(
            context, change.sink, &change.raised, &AudibleSink::operationDone, me));
    if (info->mute)
        change.unmuted = me->ask(
            pa_context_set_sink_mute_by_index(context, change.sink, 0, &AudibleSink::operationDone, me));
}

void AudibleSink::restore(pa_context *context)
{
    const Change change = FRaised;
    FRaised = Change{};
    if (!change.volumeRaised && !change.unmuted)
        return;
    // What the sink has now says what the person changed meanwhile.
    FRestoring.push_back(change);
    if (!ask(pa_context_get_sink_info_by_index(context, change.sink, &AudibleSink::describedForRestore, this)))
        FRestoring.pop_back();
}

void AudibleSink::describedForRestore(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *me = static_cast<AudibleSink *>(self);
    if (eol != 0) {
        me->FRestoring.pop_front();
        --me->FPending;
        return;
    }
    const Change &change = me->FRestoring.front();
    if (!info)
        return;
    const pa_cvolume back = levelsGivenBack(info->volume, change.before, change.raised);
    if (change.volumeRaised && !pa_cvolume_equal(&back, &info->volume))
        me->ask(pa_context_set_sink_volume_by_index(context, change.sink, &back, &AudibleSink::operationDone, me));
    if (change.unmuted && !info->mute)
        me->ask(pa_context_set_sink_mute_by_index(context, change.sink, 1, &AudibleSink::operationDone, me));
}

void AudibleSink::operationDone(pa_context *, int, void *self)
{
    // A change the server refused (a client without the right) leaves the
    // sink as it was, which the restore then finds and leaves alone.
    --static_cast<AudibleSink *>(self)->FPending;
}

bool AudibleSink::ask(pa_operation *operation)
{
    // None where the connection is going or memory ran short.
    if (!operation)
        return false;
    ++FPending;
    pa_operation_unref(operation);
    return true;
}
