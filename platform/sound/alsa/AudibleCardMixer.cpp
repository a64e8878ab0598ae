// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/alsa/AudibleCardMixer.h"

#include <alsa/asoundlib.h>

#include <vector>

namespace {

// Turns up and switches on the default card's playback control while a melody plays, then gives
// back what was there. raise() opens the mixer, notes the levels found in FBefore and those it
// sets in FRaised, and leaves the mixer open, so a non-null FMixer marks the card as raised.
// restore() reopens it, weighs the levels it finds against both notes, writes back and closes. The
// helpers that read or set levels need the FControl that a successful open() found. The destructor
// only closes, so restore() has to come before it.
constexpr char DefaultCard[] = "default";
// The controls that set what the card plays, the first one there is used.
constexpr const char *PlaybackControls[] = {"Master", "PCM"};
// A level read back may differ from the one set by the card's own step.
constexpr long RoundingOfALevel = 1;

// The control's playback channels, in order.
std::vector<snd_mixer_selem_channel_id_t> playbackChannels(snd_mixer_elem_t *control)
{
    std::vector<snd_mixer_selem_channel_id_t> channels;
    // The order found here ties each level to its channel: levels() and setLevels() both walk this
    // list, so a stereo control gives two levels, left first.
    for (int channel = SND_MIXER_SCHN_FRONT_LEFT; channel <= SND_MIXER_SCHN_LAST; ++channel)
        if (snd_mixer_selem_has_playback_channel(control, snd_mixer_selem_channel_id_t(channel)))
            channels.push_back(snd_mixer_selem_channel_id_t(channel));
    return channels;
}

} // namespace

AudibleCardMixer::~AudibleCardMixer()
{
    close();
}

bool AudibleCardMixer::open()
{
    if (snd_mixer_open(&FMixer, 0) < 0) {
        FMixer = nullptr;
        return false;
    }
    if (snd_mixer_attach(FMixer, DefaultCard) < 0 || snd_mixer_selem_register(FMixer, nullptr, nullptr) < 0
        || snd_mixer_load(FMixer) < 0) {
        close();
        return false;
    }
    snd_mixer_selem_id_t *id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    for (const char *name : PlaybackControls) {
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_elem_t *control = snd_mixer_find_selem(FMixer, id);
        if (control && snd_mixer_selem_has_playback_volume(control)) {
            // The control belongs to FMixer and goes with it, which is why close() clears both
            // pointers together.
            FControl = control;
            return true;
        }
    }
    close();
    return false;
}

void AudibleCardMixer::close()
{
    if (FMixer)
        snd_mixer_close(FMixer);
    FMixer = nullptr;
    FControl = nullptr;
}

ChannelLevels AudibleCardMixer::levels() const
{
    ChannelLevels levels;
    for (const auto channel : playbackChannels(FControl)) {
        long level = 0;
        snd_mixer_selem_get_playback_volume(FControl, channel, &level);
        levels.push_back(level);
    }
    return levels;
}

void AudibleCardMixer::setLevels(const ChannelLevels &levels)
{
    const auto channels = playbackChannels(FControl);
    for (size_t index = 0; index < channels.size() && index < levels.size(); ++index)
        snd_mixer_selem_set_playback_volume(FControl, channels[index], levels[index]);
}

bool AudibleCardMixer::switchedOff() const
{
    if (!snd_mixer_selem_has_playback_switch(FControl))
        return false;
    // A switch that cannot be read counts as on, so raise() leaves it alone.
    int on = 1;
    snd_mixer_selem_get_playback_switch(FControl, SND_MIXER_SCHN_FRONT_LEFT, &on);
    return !on;
}

void AudibleCardMixer::raise()
{
    // A second raise() before restore() stops here; reading again would put the raised levels into
    // FBefore.
    if (FMixer || !open())
        return;
    long lowest = 0;
    long highest = 0;
    snd_mixer_selem_get_playback_volume_range(FControl, &lowest, &highest);
    FBefore = levels();
    FRaised = audibleLevels(FBefore, lowest, highest);
    if (FRaised != FBefore)
        setLevels(FRaised);
    // True only when the switch was off and turning it on succeeded, so restore() does not turn
    // off one that was on before.
    FSwitchedOn = switchedOff() && snd_mixer_selem_set_playback_switch_all(FControl, 1) >= 0;
}

void AudibleCardMixer::restore()
{
    if (!FMixer)
        return;
    // Read afresh: what the person changed meanwhile counts.
    close();
    if (!open())
        return;
    if (FRaised != FBefore) {
        const ChannelLevels now = levels();
        const ChannelLevels back = levelsGivenBack(now, FBefore, FRaised, RoundingOfALevel);
        if (back != now)
            setLevels(back);
    }
    if (FSwitchedOn && !switchedOff())
        snd_mixer_selem_set_playback_switch_all(FControl, 0);
    close();
}
