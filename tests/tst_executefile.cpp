// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"
#include "support/ModalWatcher.h"

#include "forms/Unit1.h"
#include "platform/process/StartingEnvironment.h"
#include "platform/time/AlarmTimer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root reads every file; a person cannot read one without the read right.
// While this lives, the test's thread reads as a person would.
class ReadingAsAPerson
{
public:
    // The header's pid of 0 means the calling thread. Only the effective set is reduced: the
    // permitted set keeps both rights, which is what lets the destructor raise them again. Both
    // bits are below 32 and so belong to the first of the two words. For an ordinary user they are
    // clear already and nothing changes.
    ReadingAsAPerson()
    {
        syscall(SYS_capget, &FHeader, FSaved);
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &FHeader, reduced);
    }
    ~ReadingAsAPerson() { syscall(SYS_capset, &FHeader, FSaved); }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the interface passes 64 capability bits as two structures, so an array of two
    // is required; a single one would be overrun by capget.
    __user_cap_data_struct FSaved[2]{};
};

} // namespace

// ExecuteFile against the real opener: programs really run, documents go to
// an xdg-open of the test's own that notes what it was given. Every case
// shows that exactly the chosen file was run or opened, or that the right
// message came and nothing at all was started.
class ExecuteFileTest : public QObject
{
    Q_OBJECT

public:
    enum Kind {
        Program,
        ExecuteOnlyProgram,
        Document,
        ExecutableDocument,
        DescriptorLister,
        EnvironmentLister,
        Folder,
        BrokenLink,
        Unreadable,
        NotExecutable,
        Missing,
        NonUtf8
    };
    // Lets Kind be used as a column of test data and be printed by name.
    Q_ENUM(Kind)

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void runsOrOpensExactlyTheChosenFile_data();
    void runsOrOpensExactlyTheChosenFile();
    void programGetsOnlyTheStandardDescriptors();
    void programGetsTheEnvironmentTheUserGave();

private:
    // Makes the file for one case and returns the path the test will use for it, whether or not
    // anything exists there.
    QString create(Kind kind, const QString &name);
    QStringList marks() const;

    QTemporaryDir FFixture;
    // Programs and the opener append to this file, each entry ending in a zero byte. It does not
    // exist until something has been started.
    QString FMarkFile;
    QString FFiles;
};

void ExecuteFileTest::initTestCase()
{
    QVERIFY(FFixture.isValid());
    const QString bin = FFixture.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile opener(bin + QStringLiteral("/xdg-open"));
    // The opener writes one entry for each argument it gets, so a path split at a space would show
    // as two. Zero bytes separate the entries because a file name may hold a newline but never a
    // zero.
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // Like xdg-open, it ends with status 3 when no application takes the file.
    opener.write("#!/bin/sh\nfor a in \"$@\"; do printf 'open:%s\\0' \"$a\" >> \"$GODZINARZ_TEST_MARK\"; done\n"
                 "exit \"${GODZINARZ_TEST_OPENER_STATUS:-0}\"\n");
    opener.setPermissions(opener.permissions() | QFile::ExeOwner);
    // The script must be closed before it is run: closing writes out the buffered text, and Linux
    // refuses to execute a file that is open for writing.
    opener.close();
    // The test's folder goes first, so its xdg-open is found before one installed on the system,
    // while sh and python3 are still found in the rest of the path.
    qputenv("PATH", (bin + QStringLiteral(":") + qEnvironmentVariable("PATH")).toLocal8Bit());
    FMarkFile = FFixture.filePath(QStringLiteral("marks"));
    qputenv("GODZINARZ_TEST_MARK", FMarkFile.toLocal8Bit());
}

void ExecuteFileTest::init()
{
    // Entries left by the previous case would otherwise be taken for this one's.
    QFile::remove(FMarkFile);
    // Each data row gets a folder of its own, for example files-program_with_spaces. Tests without
    // rows have no tag and share one folder, so their file names must differ.
    FFiles = FFixture.filePath(QStringLiteral("files-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    QDir().mkpath(FFiles);
    // Names typed without a folder are resolved against the current directory, so it has to be the
    // folder where the case puts its file.
    QDir::setCurrent(FFiles);
}

void ExecuteFileTest::cleanup()
{
    // QDir cannot name the file that is not UTF-8, so it goes by its bytes.
    ::unlink((QFile::encodeName(FFiles) + "/caf\xe9.txt").constData());
}

QString ExecuteFileTest::create(Kind kind, const QString &name)
{
    const QString path = QDir(FFiles).filePath(name);
    // A failed QVERIFY returns from this lambda only, so create goes on, though the test is marked
    // as failed. The permissions are set after the content is written, which allows even a file
    // without any rights to be filled.
    const auto write = [&path](const QByteArray &content, QFile::Permissions permissions) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.setPermissions(permissions);
    };
    // The script notes $0, the path it was run by, so the mark proves which file was started and
    // not merely that something was.
    const QByteArray script = "#!/bin/sh\nprintf 'run:%s\\0' \"$0\" >> \"$GODZINARZ_TEST_MARK\"\n";
    switch (kind) {
    case Program:
        write(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        break;
    case ExecuteOnlyProgram:
        // A shell script would not do here, since its interpreter has to open it for reading, and
        // this case leaves nobody the read right.
        QFile::copy(QStringLiteral(MARK_RUN), path);
        QFile::setPermissions(path, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        break;
    case Document:
        write("Lista zakupów\n", QFile::ReadOwner | QFile::WriteOwner);
        break;
    case ExecutableDocument:
        // As on a FAT or NTFS disk, where every file has the execute right.
        write("Lista zakupów\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        break;
    case DescriptorLister:
        // Not a shell script: the shell keeps its script open on a descriptor.
        write("#!/usr/bin/env python3\nimport os\nfds = ' '.join(sorted(os.listdir('/proc/self/fd'), key=int))\n"
              "open(os.environ['GODZINARZ_TEST_MARK'], 'a').write('fds:' + fds + '\\0')\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        break;
    case EnvironmentLister:
        write("#!/usr/bin/env python3\nimport os\n"
              "for name in ('GODZINARZ_TEST_CHANGED', 'GODZINARZ_TEST_ADDED'):\n"
              "    open(os.environ['GODZINARZ_TEST_MARK'], 'a').write(name + '=' + os.environ.get(name, '(unset)') + '\\0')\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        break;
    case NotExecutable:
        write(script, QFile::ReadOwner | QFile::WriteOwner);
        break;
    case Unreadable:
        write("tajne\n", {});
        break;
    case Folder:
        QDir().mkpath(path);
        break;
    case BrokenLink:
        // The link's target is never created, so the link itself exists but leads nowhere.
        QFile::link(QDir(FFiles).filePath(QStringLiteral("nie-ma-mnie")), path);
        break;
    case NonUtf8: {
        // A name Qt cannot spell: the path the user sees no longer leads to it.
        const QByteArray raw = QFile::encodeName(FFiles) + "/caf\xe9.txt";
        ::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0600));
        // Decoding loses the byte 0xE9, which is not valid UTF-8 here, so encoding the returned
        // path again gives a different name from the one on disk.
        return QFile::decodeName(raw);
    }
    case Missing:
        break;
    }
    return path;
}

QStringList ExecuteFileTest::marks() const
{
    QFile file(FMarkFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList all = QString::fromUtf8(file.readAll()).split(QChar(0));
    // Each entry ends with a zero byte, so splitting leaves an empty piece at the end: "run:/a"
    // and its zero give "run:/a" and "". A file created but not yet written gives just the empty
    // piece, and so an empty list, the same as no file.
    all.removeLast();
    return all;
}

// "open" and "unopened" both expect the opener to be called; they differ in the status it returns.
// "missing" expects a message and no start at all. An execute right alone does not make a file a
// program: the text files that have it are expected to be opened.
void ExecuteFileTest::runsOrOpensExactlyTheChosenFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // what the user typed, if not the full path
    QTest::addColumn<QString>("outcome"); // "run", "open", "unopened" or "missing"

    QTest::newRow("program") << Program << "budzik.sh" << "" << "run";
    QTest::newRow("program with spaces") << Program << "mój budzik" << "" << "run";
    QTest::newRow("program with quotes") << Program << "a\"b'c" << "" << "run";
    QTest::newRow("program with semicolon") << Program << "x; touch zlosliwy" << "" << "run";
    QTest::newRow("program with command substitution") << Program << "$(touch zlosliwy)" << "" << "run";
    QTest::newRow("program with backticks") << Program << "`touch zlosliwy`" << "" << "run";
    QTest::newRow("program with newline") << Program << "dwie\nlinie" << "" << "run";
    QTest::newRow("program typed as a relative name") << Program << "budzik" << "budzik" << "run";
    QTest::newRow("program that may be run but not read") << ExecuteOnlyProgram << "tajny budzik" << "" << "run";
    QTest::newRow("document") << Document << "zażółć gęślą jaźń.txt" << "" << "open";
    QTest::newRow("document with leading dash typed relative") << Document << "-h" << "-h" << "open";
    QTest::newRow("document with backticks and dollar") << Document << "`id` $(id).txt" << "" << "open";
    QTest::newRow("script without execute right") << NotExecutable << "skrypt.sh" << "" << "open";
    QTest::newRow("document with execute right") << ExecutableDocument << "notatka.txt" << "" << "open";
    QTest::newRow("desktop entry") << ExecutableDocument << "gra.desktop" << "" << "open";
    QTest::newRow("document no application takes") << Document << "dane.nieznane" << "" << "unopened";
    QTest::newRow("unreadable document") << Unreadable << "tajne.txt" << "" << "open";
    QTest::newRow("folder") << Folder << "katalog" << "" << "missing";
    QTest::newRow("broken link") << BrokenLink << "link" << "" << "missing";
    QTest::newRow("missing file") << Missing << "Anonim" << "Anonim" << "missing";
    QTest::newRow("empty text") << Missing << "" << "" << "missing";
    QTest::newRow("blank text") << Missing << "   " << "   " << "missing";
    QTest::newRow("very long path") << Missing << QString(5000, 'a') << "" << "missing";
    QTest::newRow("name that is not UTF-8") << NonUtf8 << "" << "" << "missing";
}

void ExecuteFileTest::runsOrOpensExactlyTheChosenFile()
{
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, outcome);

    const QString path = create(kind, name);
    // The full path is used when nothing was typed. The row for empty text has an empty name as
    // well, which keeps its text empty, and the name that is not UTF-8 has an empty name too and
    // therefore needs its own condition.
    const QString text = (typed.isEmpty() && !name.isEmpty()) || kind == NonUtf8 ? path : typed;
    qputenv("GODZINARZ_TEST_OPENER_STATUS", outcome == QLatin1String("unopened") ? "3" : "0");
    FakePlatform fakes;
    SystemShellOpen shell;
    TForm1 form(Platform{fakes.clock, fakes.alarmTimer, shell, fakes.screen, fakes.speaker, fakes.wakeAlarm});
    // Switched on beforehand so that the checks below can tell whether ExecuteFile stopped it: it
    // must after a start and must not when the file is missing.
    form.Timer1->setEnabled(true);
    // The watcher has to exist before the call, because a modal message box would otherwise hold
    // up ExecuteFile with nobody to close it.
    ModalWatcher watcher;

    {
        // The reduced rights last only for this block, so the checks that follow run with the
        // thread's usual ones.
        const ReadingAsAPerson person;
        form.ExecuteFile(text);
    }

    if (outcome == QLatin1String("missing")) {
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Nie widzę pliku \"") + text + QStringLiteral("\" "));
        QCOMPARE(watcher.boxes[0].caption, QStringLiteral("Komunikat\u02D9"));
        QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(form.Timer1->isEnabled());
        // A started program writes its mark in its own time, so an immediate look would find
        // nothing even if one had been started by mistake.
        QTest::qWait(200);
        QCOMPARE(marks(), QStringList());
    } else if (outcome == QLatin1String("unopened")) {
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes[0].text, QStringLiteral("Nie udało się otworzyć pliku \"") + text + QStringLiteral("\" "));
        QCOMPARE(marks(), QStringList{QStringLiteral("open:") + path});
    } else {
        const QString expected = outcome + QLatin1Char(':') + QFileInfo(path).absoluteFilePath();
        // Retries until the mark appears, since the program runs on its own. The expected path is
        // absolute even where a relative name was typed, so a document called -h cannot reach the
        // opener as an option.
        QTRY_COMPARE(marks(), QStringList{expected});
        QCOMPARE(watcher.boxes.size(), 0);
        QVERIFY(!form.Timer1->isEnabled());
    }
    // Several names contain a command that would create this file. If a shell ever interpreted
    // such a name in the case's folder, the file would be there.
    QVERIFY(!QFile::exists(QDir(FFiles).filePath(QStringLiteral("zlosliwy"))));
}

void ExecuteFileTest::programGetsOnlyTheStandardDescriptors()
{
    const QString program = create(DescriptorLister, QStringLiteral("deskryptory"));
    FakePlatform fakes;
    SystemShellOpen shell;
    TForm1 form(Platform{fakes.clock, fakes.alarmTimer, shell, fakes.screen, fakes.speaker, fakes.wakeAlarm});
    // One more descriptor of the program's own, as any open file or socket.
    QFile held(program);
    // It is opened before the start so that, if passed on, it would show as an additional number
    // in the list. Reading is enough, and a file open for writing could not be executed.
    QVERIFY(held.open(QIODevice::ReadOnly));
    form.ExecuteFile(program);
    // The listing itself holds one more while it reads the folder.
    QTRY_COMPARE(marks(), QStringList{QStringLiteral("fds:0 1 2 3")});
}

// What the program set for itself before Qt started (the session bus, the
// window system) stays its own: a started program gets the user's values.
void ExecuteFileTest::programGetsTheEnvironmentTheUserGave()
{
    const QString program = create(EnvironmentLister, QStringLiteral("srodowisko"));
    // The user's value has to be in place before the override replaces it. The second variable
    // never had one, so the program must find it unset rather than empty or set to "ours".
    qputenv("GODZINARZ_TEST_CHANGED", "user's");
    overrideForThisProcess("GODZINARZ_TEST_CHANGED", "ours");
    overrideForThisProcess("GODZINARZ_TEST_ADDED", "ours");
    FakePlatform fakes;
    SystemShellOpen shell;
    TForm1 form(Platform{fakes.clock, fakes.alarmTimer, shell, fakes.screen, fakes.speaker, fakes.wakeAlarm});
    form.ExecuteFile(program);
    // The program opens the mark file anew for each name, so the first entry may be visible before
    // the second. Retrying waits for both, in the order of the script's loop.
    QTRY_COMPARE(marks(), (QStringList{QStringLiteral("GODZINARZ_TEST_CHANGED=user's"),
                                       QStringLiteral("GODZINARZ_TEST_ADDED=(unset)")}));
}

QTEST_MAIN(ExecuteFileTest)
#include "tst_executefile.moc"
