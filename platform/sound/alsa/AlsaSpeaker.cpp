// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/alsa/AlsaSpeaker.h"

#include "platform/sound/engine/SquareWave.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char DefaultDevice[] = "default";
// Every device plays this rate, ALSA's own converter standing between
// where a card cannot.
constexpr unsigned Rate = 48000;
// What the device is kept holding ahead of playback, topped up by a little
// each time it falls below: the playing thread, or the whole machine, may
// stall nearly this long before the sound breaks up. What ALSA reports held
// includes the sound card's own latency, which no stall can draw on: 50 and
// 100 ms broke a note now and then on a busy machine, played into a sound
// server that takes 21 ms at a time. The device's buffer holds twice as
// much, so a write never waits.
constexpr int HeldMs = 150;
constexpr int TopUpMs = 20;
constexpr unsigned BufferUs = 2 * HeldMs * 1000;
// How long after it was due a change of tone is heard: what the device
// holds, the 40 ms a player on a busy machine may ask for a change late,
// and a margin, so that the change lands on its sample, never in data
// already given to the device.
constexpr int ChangeDelayMs = HeldMs + TopUpMs + 40 + 10;
// Playback this far from where the clock expects it means a stall (or the
// device ran dry): the tie between the two is renewed at once.
constexpr int StallToleranceMs = 100;
// Nearer, the difference is drift or a wavering report, followed only in
// silence (so no note's length is touched) and over this many seconds: a
// sound card's lasting drift (tens of millionths) is kept within a
// millisecond, while ALSA's pulse plugin on PipeWire, whose position runs
// up to 4 % slow between the server's reports 1.5 s apart and then jumps,
// does not move each pass of the melody by where that wave happens to be.
constexpr double DriftFollowSeconds = 10;
// Silence longer than this lets the device go until the next note: a card
// held by one program is closed to the others.
constexpr int IdleCloseMs = 3000;
// A device busy or gone is tried again at a note after this long.
constexpr auto RetryPause = std::chrono::milliseconds(500);

// ALSA writes its complaints to standard error; a device that is not there
// is an answer here, not an error.
void keepQuiet(const char *, int, const char *, int, const char *, ...) {}

// The plugins by which ALSA's default device plays into a sound server.
bool isSoundServerPlugin(const char *type, snd_config_t *device)
{
    if (std::strcmp(type, "pipewire") == 0)
        return true;
    if (std::strcmp(type, "pulse") != 0)
        return false;
    // The pulse plugin goes to the server the program asks too, unless it
    // names another of its own.
    snd_config_t *named = nullptr;
    const char *server = nullptr;
    if (snd_config_search(device, "server", &named) < 0 || snd_config_get_string(named, &server) < 0)
        return true;
    const char *programServer = std::getenv("PULSE_SERVER");
    return programServer && std::strcmp(server, programServer) == 0;
}

// Whether ALSA's default device is the desktop's sound server again, as
// Debian's pulse and pipewire plugins make it: then it is no other way to
// sound, and opening it waits on that server without a limit of its own.
bool defaultLeadsIntoSoundServer()
{
    snd_config_t *root = nullptr;
    if (snd_config_update_ref(&root) < 0)
        return false;
    bool intoServer = false;
    snd_config_t *device = nullptr;
    if (snd_config_search_definition(root, "pcm", DefaultDevice, &device) >= 0) {
        snd_config_t *typeNode = nullptr;
        const char *type = nullptr;
        if (snd_config_search(device, "type", &typeNode) >= 0 && snd_config_get_string(typeNode, &type) >= 0)
            intoServer = isSoundServerPlugin(type, device);
        snd_config_delete(device);
    }
    snd_config_unref(root);
    return intoServer;
}

// Qt ends the program with exit() when its X server goes away, past every
// destructor: the card's mixer is given back from there as well.
AlsaSpeaker *speakerToEndAtExit = nullptr;

void endAtExit()
{
    if (speakerToEndAtExit)
        speakerToEndAtExit->end();
}

} // namespace

AlsaSpeaker::AlsaSpeaker()
{
    speakerToEndAtExit = this;
    [[maybe_unused]] static const int registered = std::atexit(endAtExit);
}

AlsaSpeaker::~AlsaSpeaker()
{
    speakerToEndAtExit = nullptr;
    end();
}

void AlsaSpeaker::end()
{
    {
        std::lock_guard lock(FLock);
        FEnding = true;
    }
    FWake.notify_all();
    if (FPlayer.joinable())
        FPlayer.join();
}

bool AlsaSpeaker::detect()
{
    snd_lib_error_set_handler(keepQuiet);
    if (defaultLeadsIntoSoundServer())
        return false;
    snd_pcm_t *device = nullptr;
    if (snd_pcm_open(&device, DefaultDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    snd_pcm_close(device);
    return true;
}

void AlsaSpeaker::beginTone(double frequency, Due due)
{
    askFor(frequency, due);
}

void AlsaSpeaker::endTone(Due due)
{
    askFor(0, due);
}

bool AlsaSpeaker::foresee(double frequency, Due due)
{
    askFor(frequency, due, Foreseen);
    return true;
}

void AlsaSpeaker::forgetForeseen()
{
    std::lock_guard lock(FLock);
    FForeseen.forget();
}

void AlsaSpeaker::askFor(double frequency, Due due, Asked asked)
{
    {
        std::lock_guard lock(FLock);
        if (asked == Foreseen)
            FForeseen.add(frequency, due);
        else if (FForeseen.takes(frequency, due))
            return;
        FChanges.push_back({due, frequency});
        if (!FPlayer.joinable())
            FPlayer = std::thread(&AlsaSpeaker::play, this);
    }
    FWake.notify_all();
}

void AlsaSpeaker::play()
{
    std::unique_lock lock(FLock);
    const auto toneAsked = [this] {
        return std::any_of(FChanges.begin(), FChanges.end(), [](const Change &change) { return change.frequency > 0; });
    };
    while (!FEnding) {
        if (!FDevice) {
            FWake.wait(lock, [&] { return FEnding || toneAsked(); });
            if (FEnding)
                break;
            lock.unlock();
            const bool opened = openDevice();
            lock.lock();
            if (!opened) {
                // The notes asked for meanwhile are lost; the alarm keeps its
                // time, and the device is tried again at a later note.
                FChanges.clear();
                FForeseen.forget();
                FWake.wait_for(lock, RetryPause, [this] { return FEnding; });
                FChanges.clear();
                FForeseen.forget();
                continue;
            }
        }
        const qint64 held = followPlayback();
        placeChanges();
        if (held >= samplesFor(HeldMs)) {
            // Until the device has played down to what it should hold, or a
            // change is asked for, which is placed at once.
            const auto wait = std::chrono::microseconds((held - samplesFor(HeldMs)) * 1000000 / Rate + 1000);
            FWake.wait_for(lock, wait, [this] { return FEnding || !FChanges.empty(); });
            continue;
        }
        lock.unlock();
        writeSamples(samplesFor(HeldMs + TopUpMs) - held);
        lock.lock();
        if (FDevice && FSilentSamples > samplesFor(IdleCloseMs) && FChanges.empty())
            closeDevice();
        // What was placed on a device gone is gone with it.
        if (!FDevice)
            FForeseen.forget();
    }
    closeDevice();
}

bool AlsaSpeaker::openDevice()
{
    if (snd_pcm_open(&FDevice, DefaultDevice, SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        FDevice = nullptr;
        return false;
    }
    if (snd_pcm_set_params(FDevice, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate, 1, BufferUs) < 0) {
        closeDevice();
        return false;
    }
    // Playback starts with the first sample written, and after a stall
    // with the next, rather than once the whole buffer is full.
    snd_pcm_sw_params_t *start = nullptr;
    snd_pcm_sw_params_alloca(&start);
    if (snd_pcm_sw_params_current(FDevice, start) < 0 || snd_pcm_sw_params_set_start_threshold(FDevice, start, 1) < 0
        || snd_pcm_sw_params(FDevice, start) < 0) {
        closeDevice();
        return false;
    }
    FMixer.raise();
    FWritten = 0;
    FStarting = true;
    FStartLag = 0;
    FPlaced.clear();
    FTone.start(0);
    FSilentSamples = 0;
    // Nothing is written yet: the first sample plays as soon as it is given.
    FAnchorTime = SteadyClock::now();
    FAnchorSample = 0;
    return true;
}

void AlsaSpeaker::closeDevice()
{
    if (!FDevice)
        return;
    // Ended mid-note, the note stops now.
    snd_pcm_drop(FDevice);
    snd_pcm_close(FDevice);
    FDevice = nullptr;
    FMixer.restore();
}

qint64 AlsaSpeaker::followPlayback()
{
    snd_pcm_sframes_t held = 0;
    // Not running (before the first write, after a stall): nothing is held.
    if (snd_pcm_delay(FDevice, &held) < 0 || held < 0)
        held = 0;
    const qint64 playing = FWritten - qint64(held);
    const SteadyClock::time_point now = SteadyClock::now();
    const double since = std::chrono::duration<double>(now - FAnchorTime).count();
    const double expected = FAnchorSample + since * Rate;
    const double error = double(playing) - expected;
    const bool silent = FTone.frequency() == 0 && FPlaced.empty();
    if (std::abs(error) > double(samplesFor(StallToleranceMs))) {
        FAnchorTime = now;
        FAnchorSample = double(playing);
    } else if (silent) {
        FAnchorTime = now;
        FAnchorSample = expected + error * std::min(1.0, since / DriftFollowSeconds);
    }
    return held;
}

void AlsaSpeaker::placeChanges()
{
    for (const Change &change : FChanges) {
        // It takes the place of every change told ahead for after it.
        while (!FPlaced.empty() && FPlaced.back().due > change.due)
            FPlaced.pop_back();
        const double sinceAnchor = std::chrono::duration<double>(change.due - FAnchorTime).count();
        qint64 sample = qint64(FAnchorSample + sinceAnchor * Rate) + samplesFor(ChangeDelayMs) + FStartLag;
        // A device slow to open (a busy sound server behind it) plays what
        // was asked for meanwhile whole, and the melody after it as late:
        // placed by when they were due, the notes of the first pass would
        // all be overdue and heard as nothing.
        if (FStarting) {
            FStartLag = std::max<qint64>(0, FWritten - sample);
            sample += FStartLag;
            FStarting = false;
        }
        // A change due during a stall is heard as soon as it can be, and
        // never before the one asked for before it.
        sample = std::max(sample, FWritten);
        if (!FPlaced.empty())
            sample = std::max(sample, FPlaced.back().sample);
        FPlaced.push_back({change.due, sample, change.frequency});
    }
    FChanges.clear();
}

void AlsaSpeaker::writeSamples(qint64 count)
{
    std::vector<SquareWave::Sample> samples(static_cast<size_t>(count));
    for (SquareWave::Sample &sample : samples) {
        while (!FPlaced.empty() && FPlaced.front().sample <= FWritten) {
            FTone.start(FPlaced.front().frequency);
            FPlaced.pop_front();
        }
        ++FWritten;
        sample = FTone.next(Rate);
    }
    FSilentSamples = FTone.frequency() == 0 && FPlaced.empty() ? FSilentSamples + count : 0;
    qint64 given = 0;
    while (given < count) {
        const snd_pcm_sframes_t taken = snd_pcm_writei(FDevice, samples.data() + given, snd_pcm_uframes_t(count - given));
        if (taken >= 0) {
            given += taken;
            continue;
        }
        // An underrun after a stall is recovered; a device gone is let go,
        // and opened again at the next note.
        if (snd_pcm_recover(FDevice, int(taken), 1) < 0) {
            closeDevice();
            return;
        }
    }
}

qint64 AlsaSpeaker::samplesFor(int ms) const
{
    return qint64(Rate) * ms / 1000;
}

extern "C" Q_DECL_EXPORT SpeakerDevice *godzinarz_alsa_speaker()
{
    return new AlsaSpeaker;
}
