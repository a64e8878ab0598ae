// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/AudibleLevel.h"

#include <QTest>

// Pins down two calculations on lists of channel levels. audibleLevels lifts each channel below
// the audible level and leaves louder ones alone; levelsGivenBack then compares the present levels
// with the raised ones and returns the earlier value only where the two still agree. Declaring the
// metatype lets such lists travel as test columns.
Q_DECLARE_METATYPE(ChannelLevels)

// The rule every output follows: raised to be heard while the alarm rings,
// and given back channel by channel, but for what the person moved.
class AudibleLevelTest : public QObject
{
    Q_OBJECT

private slots:
    void raisesEachChannelToTheAudibleLevel_data();
    void raisesEachChannelToTheAudibleLevel();
    void givesBackTheChannelsThePersonLeftAlone_data();
    void givesBackTheChannelsThePersonLeftAlone();
};

void AudibleLevelTest::raisesEachChannelToTheAudibleLevel_data()
{
    QTest::addColumn<ChannelLevels>("before");
    QTest::addColumn<long>("lowest");
    QTest::addColumn<ChannelLevels>("raised");
    QTest::newRow("both low") << ChannelLevels{10, 40} << 0L << ChannelLevels{70, 70};
    QTest::newRow("one above stays") << ChannelLevels{10, 85} << 0L << ChannelLevels{70, 85};
    // The audible level is a share of the whole scale: 70 on 0 to 100 becomes -100 + 0.7 * 200 =
    // 40 here.
    QTest::newRow("a scale not from 0") << ChannelLevels{-50} << -100L << ChannelLevels{40};
}

void AudibleLevelTest::raisesEachChannelToTheAudibleLevel()
{
    QFETCH(ChannelLevels, before);
    QFETCH(long, lowest);
    QFETCH(ChannelLevels, raised);
    QCOMPARE(audibleLevels(before, lowest, 100), raised);
}

void AudibleLevelTest::givesBackTheChannelsThePersonLeftAlone_data()
{
    QTest::addColumn<ChannelLevels>("now");
    QTest::addColumn<ChannelLevels>("back");
    // Raised from 10/40 to 70/70.
    QTest::newRow("untouched") << ChannelLevels{70, 70} << ChannelLevels{10, 40};
    QTest::newRow("read back off by a rounding") << ChannelLevels{71, 69} << ChannelLevels{10, 40};
    QTest::newRow("the left moved") << ChannelLevels{50, 70} << ChannelLevels{50, 40};
    QTest::newRow("both moved") << ChannelLevels{50, 90} << ChannelLevels{50, 90};
    // Three channels cannot be matched to the two that were raised, so the present levels stay.
    QTest::newRow("channels changed meanwhile") << ChannelLevels{70, 70, 70} << ChannelLevels{70, 70, 70};
}

void AudibleLevelTest::givesBackTheChannelsThePersonLeftAlone()
{
    QFETCH(ChannelLevels, now);
    QFETCH(ChannelLevels, back);
    // The last argument is the tolerance: 71 and 69 still pass for the raised 70, while 50 counts
    // as moved.
    QCOMPARE(levelsGivenBack(now, {10, 40}, {70, 70}, 1), back);
}

QTEST_MAIN(AudibleLevelTest)
#include "tst_audiblelevel.moc"
