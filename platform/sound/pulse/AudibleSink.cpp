// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/pulse/AudibleSink.h"

#include "platform/sound/AudibleLevel.h"

#include <pulse/proplist.h>
#include <pulse/subscribe.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

namespace {

// A level read back may differ from the one set by a rounding: PipeWire
// keeps levels as fractions.
constexpr long RoundingOfALevel = PA_VOLUME_NORM / 200;
// On the program's connection, what the person had on a sink it raised:
// this, then the sink's name.
constexpr char NotePrefix[] = "godzinarz.output.";

ChannelLevels levelsOf(const pa_cvolume &volume)
{
    return ChannelLevels(volume.values, volume.values + volume.channels);
}

pa_cvolume volumeOf(const ChannelLevels &levels)
{
    pa_cvolume volume{};
    volume.channels = uint8_t(levels.size());
    std::transform(levels.begin(), levels.end(), volume.values, [](long level) { return pa_volume_t(level); });
    return volume;
}

// The tolerance handed on is 65536 / 200, which is 327 volume steps in whole numbers.
pa_cvolume givenBack(const pa_cvolume &now, const pa_cvolume &before, const pa_cvolume &raised)
{
    return volumeOf(levelsGivenBack(levelsOf(now), levelsOf(before), levelsOf(raised), RoundingOfALevel));
}

std::string noteKey(const std::string &sink)
{
    return NotePrefix + sink;
}

// "unmuted volumeRaised channels before... raised..."
std::string written(bool unmuted, bool volumeRaised, const pa_cvolume &before, const pa_cvolume &raised)
{
    // A muted stereo sink raised from 20000 to 40000 is noted as "1 1 2 20000 20000 40000 40000".
    // The channel count comes before the levels so that read() knows how many follow, and both
    // lists share it.
    std::ostringstream text;
    text << unmuted << ' ' << volumeRaised << ' ' << unsigned(before.channels);
    for (unsigned channel = 0; channel < before.channels; ++channel)
        text << ' ' << before.values[channel];
    for (unsigned channel = 0; channel < before.channels; ++channel)
        text << ' ' << raised.values[channel];
    return text.str();
}

// Read back from another alarm's note; none where it is not one.
std::optional<std::tuple<bool, bool, pa_cvolume, pa_cvolume>> read(const char *note)
{
    std::istringstream text(note);
    bool unmuted = false;
    bool volumeRaised = false;
    unsigned channels = 0;
    // The count is checked before the loops because it bounds their writes into arrays of
    // PA_CHANNELS_MAX levels.
    if (!(text >> unmuted >> volumeRaised >> channels) || channels == 0 || channels > PA_CHANNELS_MAX)
        return std::nullopt;
    pa_cvolume before{};
    pa_cvolume raised{};
    before.channels = raised.channels = uint8_t(channels);
    for (unsigned channel = 0; channel < channels; ++channel)
        text >> before.values[channel];
    for (unsigned channel = 0; channel < channels; ++channel)
        text >> raised.values[channel];
    // A note cut short leaves the stream failed, so one test after both loops catches it.
    if (!text || !pa_cvolume_valid(&before) || !pa_cvolume_valid(&raised))
        return std::nullopt;
    return std::make_tuple(unmuted, volumeRaised, before, raised);
}

} // namespace

AudibleSink::AudibleSink(const char *applicationId)
    : FApplicationId(applicationId)
{
}

// Overwrites FRaised without giving anything back, so a sink raised earlier needs restore() first.
// FOwed is kept, since described() may still find there what the person had.
void AudibleSink::raise(pa_context *context, uint32_t sink)
{
    FRaised = Change{};
    FRaised.sink = sink;
    FNotedByOthers.clear();
    // Answered in order: the other alarms' notes come before the sink.
    ask(pa_context_get_client_info_list(context, &AudibleSink::clientsListed, this));
    ask(pa_context_get_sink_info_by_index(context, sink, &AudibleSink::described, this));
}

// Runs once for each client with eol at 0, then a last time with eol nonzero, at the end or on an
// error. Only that last call takes the request off FPending; the other callbacks with an eol count
// the same way.
void AudibleSink::clientsListed(pa_context *context, const pa_client_info *info, int eol, void *self)
{
    auto *me = static_cast<AudibleSink *>(self);
    if (eol != 0) {
        --me->FPending;
        return;
    }
    // This program's own client is passed over: what it owes itself is in FOwed.
    if (!info || info->index == pa_context_get_index(context) || !info->proplist)
        return;
    void *state = nullptr;
    while (const char *key = pa_proplist_iterate(info->proplist, &state)) {
        if (std::strncmp(key, NotePrefix, sizeof(NotePrefix) - 1) != 0)
            continue;
        const auto note = read(pa_proplist_gets(info->proplist, key));
        if (!note)
            continue;
        Change noted;
        // The prefix array is 18 bytes with its terminating zero, so the sink's name starts 17
        // characters into the key.
        noted.name = key + sizeof(NotePrefix) - 1;
        std::tie(noted.unmuted, noted.volumeRaised, noted.before, noted.raised) = *note;
        // Where several clients note the same sink, emplace keeps the first and ignores the rest.
        me->FNotedByOthers.emplace(noted.name, noted);
    }
}

// Notes of other alarms win over what this one owes. The pointer leads into one of the two maps
// and lasts only until that entry is erased.
const AudibleSink::Change *AudibleSink::earlierChange(const std::string &sink) const
{
    for (const auto *changes : {&FNotedByOthers, &FOwed}) {
        const auto found = changes->find(sink);
        if (found != changes->end())
            return &found->second;
    }
    return nullptr;
}

// Works out what the person had, what to set and what will be owed, then sends only the requests
// that are needed. It relies on clientsListed() having filled FNotedByOthers, hence the order of
// requests in raise().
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
    change.name = info->name;
    change.before = info->volume;
    // Raised already, by another alarm or by this one before the server
    // came back: where it still is as raised, the person had what was
    // noted then.
    if (const Change *earlier = me->earlierChange(change.name)) {
        change.before = givenBack(info->volume, earlier->before, earlier->raised);
        // If the earlier alarm unmuted the sink and it still sounds, this one now owes the mute.
        // If the person has muted it since, that debt is dropped and the unmuting below starts a
        // new one.
        change.unmuted = earlier->unmuted && !info->mute;
    }
    // The debt now lives in FRaised; left here as well, restoreOwed() would give it back a second
    // time. It is erased only after the last use of the earlier change, which may point at this
    // very entry.
    me->FOwed.erase(change.name);
    change.raised = volumeOf(audibleLevels(levelsOf(info->volume), PA_VOLUME_MUTED, PA_VOLUME_NORM));
    if (!pa_cvolume_equal(&change.raised, &info->volume))
        me->ask(pa_context_set_sink_volume_by_index(context, change.sink, &change.raised,
                                                    &AudibleSink::operationDone, me));
    // Compared with what the person had, not with the level just read. With 20000 noted by another
    // alarm and the sink already at a sufficient 40000, no volume request is sent, yet the 20000
    // is still owed.
    change.volumeRaised = !pa_cvolume_equal(&change.raised, &change.before);
    if (info->mute)
        change.unmuted = me->ask(
            pa_context_set_sink_mute_by_index(context, change.sink, 0, &AudibleSink::operationDone, me));
    if (change.changedAnything())
        me->publish(context, change);
}

// FRaised is cleared before anything is sent, so an answer to raise() that arrives late matches no
// sink in described() and changes nothing.
void AudibleSink::restore(pa_context *context)
{
    Change change = FRaised;
    FRaised = Change{};
    if (!change.changedAnything())
        return;
    if (pa_context_get_state(context) != PA_CONTEXT_READY) {
        FOwed[change.name] = change;
        return;
    }
    withdraw(context, change.name);
    // Another alarm still ringing on the sink takes the giving back over;
    // answered in order, the streams come before the sink.
    change.streamsKnown = !ask(pa_context_get_sink_input_info_list(context, &AudibleSink::streamsListed, this));
    giveBack(context, change);
}

void AudibleSink::restoreOwed(pa_context *context)
{
    // Emptied before the requests go out, so that connectionLost() can put unfinished ones back
    // into it.
    const auto owed = std::exchange(FOwed, {});
    for (const auto &[name, change] : owed)
        giveBack(context, change);
}

void AudibleSink::giveBack(pa_context *context, const Change &change)
{
    // Answers are matched to changes by position alone, so the queue has to follow the order of
    // requests. A request that did not go out gets no answer to remove its entry, so the entry is
    // taken off again at once.
    FRestoring.push_back(change);
    if (!ask(pa_context_get_sink_info_by_name(context, change.name.c_str(), &AudibleSink::describedForRestore, this)))
        FRestoring.pop_back();
}

void AudibleSink::streamsListed(pa_context *context, const pa_sink_input_info *info, int eol, void *self)
{
    auto *me = static_cast<AudibleSink *>(self);
    // The first change still waiting for its streams is the one this listing was asked for.
    const auto listing = std::find_if(me->FRestoring.begin(), me->FRestoring.end(),
                                      [](const Change &change) { return !change.streamsKnown; });
    if (eol != 0) {
        --me->FPending;
        if (listing != me->FRestoring.end())
            listing->streamsKnown = true;
        return;
    }
    if (!info || listing == me->FRestoring.end())
        return;
    const char *application = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_ID);
    // Handed over only to a stream on the same sink, from another client, with this application's
    // id. A stream may carry no id, so the pointer is tested before strcmp.
    if (info->sink == listing->sink && info->client != pa_context_get_index(context) && application
        && std::strcmp(application, me->FApplicationId) == 0)
        listing->handedOver = true;
}

void AudibleSink::describedForRestore(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *me = static_cast<AudibleSink *>(self);
    if (eol != 0) {
        // The last call ends the front entry whether or not the sink was found; a sink that no
        // longer exists is simply dropped.
        me->FRestoring.pop_front();
        --me->FPending;
        return;
    }
    const Change &change = me->FRestoring.front();
    if (!info || change.handedOver)
        return;
    const pa_cvolume back = givenBack(info->volume, change.before, change.raised);
    // Uses the index just reported rather than the stored one, since the sink was looked up by
    // name and a restarted server may number it differently.
    if (change.volumeRaised && !pa_cvolume_equal(&back, &info->volume))
        me->ask(pa_context_set_sink_volume_by_index(context, info->index, &back, &AudibleSink::operationDone, me));
    // A sink the person has already muted again needs no request.
    if (change.unmuted && !info->mute)
        me->ask(pa_context_set_sink_mute_by_index(context, info->index, 1, &AudibleSink::operationDone, me));
}

// Moves every unfinished giving back into FOwed, except those another alarm took over. FRaised
// stays as it is: restore() puts it into FOwed itself when it finds the connection not ready.
void AudibleSink::connectionLost()
{
    for (const Change &change : FRestoring)
        if (!change.handedOver)
            FOwed[change.name] = change;
    FRestoring.clear();
    // The awaited callbacks would have counted this down; without the reset, settled() would stay
    // false.
    FPending = 0;
}

void AudibleSink::publish(pa_context *context, const Change &change)
{
    pa_proplist *note = pa_proplist_new();
    pa_proplist_sets(note, noteKey(change.name).c_str(),
                     written(change.unmuted, change.volumeRaised, change.before, change.raised).c_str());
    ask(pa_context_proplist_update(context, PA_UPDATE_REPLACE, note, &AudibleSink::operationDone, this));
    pa_proplist_free(note);
}

void AudibleSink::withdraw(pa_context *context, const std::string &sink)
{
    const std::string key = noteKey(sink);
    // The list of keys has to end with a null pointer.
    const char *keys[] = {key.c_str(), nullptr};
    ask(pa_context_proplist_remove(context, keys, &AudibleSink::operationDone, this));
}

void AudibleSink::operationDone(pa_context *, int, void *self)
{
    // A change the server refused (a client without the right) leaves the
    // sink as it was, which the restore then finds and leaves alone.
    --static_cast<AudibleSink *>(self)->FPending;
}

// Every request passes through here, so that FPending matches the callbacks still to come.
// Dropping the reference does not cancel the operation; its callback still runs.
bool AudibleSink::ask(pa_operation *operation)
{
    // None where the connection is going or memory ran short.
    if (!operation)
        return false;
    ++FPending;
    pa_operation_unref(operation);
    return true;
}
