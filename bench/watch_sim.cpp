// SPDX-License-Identifier: GPL-3.0-or-later
// A week of the armed time watch in simulation: ticks scheduled as the
// program schedules them, each delivered late by realistic jitter and now
// and then by a stall of a busy machine. For every second of the week it
// finds the tick that would fire an alarm set to that second, and prints how
// many seconds no tick would fire, how late the firing ticks come, and how
// many seconds the old rule (a tick must fall inside the second) would miss.
#include "forms/AlarmWatch.h"
#include "platform/TickTimer.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

int main()
{
    constexpr qint64 Days = 7;
    constexpr qint64 Interval = 1000;
    const QDateTime start(QDate(2026, 12, 15), QTime(0, 0, 0));
    const qint64 startMs = start.toMSecsSinceEpoch();
    const qint64 endMs = startMs + Days * 86400 * 1000;

    std::mt19937_64 random(20261215);
    std::exponential_distribution<double> jitter(1.0 / 2.0); // mean 2 ms
    std::bernoulli_distribution stall(0.001);                // one tick in a thousand
    std::uniform_int_distribution<int> stallMs(200, 1500);

    std::vector<qint64> ticks;
    qint64 now = startMs + 123;
    const qint64 origin = now - now % 1000 + 1000 + TickTimer::PhaseMs;
    while (now < endMs) {
        now += TickTimer::delayToNextTick(now, origin, Interval);
        now += qint64(jitter(random)) + (stall(random) ? stallMs(random) : 0);
        ticks.push_back(now);
    }

    // For each second, the first tick whose span covers it fires its alarm.
    std::vector<qint64> lateness;
    qint64 missedBySpan = 0;
    qint64 missedByEquality = 0;
    size_t next = 1;
    for (qint64 second = startMs + 2000; second < endMs - 5000; second += 1000) {
        while (next < ticks.size() && ticks[next] < second)
            ++next;
        const QTime alarm = QDateTime::fromMSecsSinceEpoch(second).time();
        const bool fires = next < ticks.size()
                           && AlarmWatch::alarmSecondInSpan(QDateTime::fromMSecsSinceEpoch(ticks[next - 1]),
                                                        QDateTime::fromMSecsSinceEpoch(ticks[next]), alarm);
        if (fires)
            lateness.push_back(ticks[next] - second);
        else
            ++missedBySpan;
        if (next >= ticks.size() || ticks[next] >= second + 1000)
            ++missedByEquality;
    }
    std::sort(lateness.begin(), lateness.end());
    const auto at = [&](double q) { return lateness[size_t(q * (lateness.size() - 1))]; };
    std::printf("simulated seconds        %llu (%lld days, %zu ticks)\n",
                static_cast<unsigned long long>(lateness.size() + missedBySpan), Days, ticks.size());
    std::printf("missed alarm seconds     %lld\n", missedBySpan);
    std::printf("firing tick after second median %lld ms, 99th %lld ms, worst %lld ms\n", at(0.5),
                at(0.99), lateness.back());
    std::printf("seconds with no tick in them (missed by exact matching) %lld\n", missedByEquality);
    return 0;
}
