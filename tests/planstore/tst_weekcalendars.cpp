// A saved week read in place and its calendars: times on the calendar as on the
// sheet in three time zones across both changes of the clock (and a day that a
// zone skipped), UIDs that name the same shift after edits and reopenings, and
// the saved week's view reading nothing from a temporary folder and leaving the
// file as it was.
#include "planstore/SavedWeekView.h"
#include "store/Calendar.h"
#include "tests/planstore/StoredWeekFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <libical/ical.h>

#include <ctime>
#include <map>

using namespace planning;
using planstoretest::StoredWeek;

namespace {

// Each event of the folder's calendars by UID: "DTSTART DTEND", read back by libical.
std::map<QString, QString> eventsIn(const QString &folder)
{
    std::map<QString, QString> events;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.ics")}, QDir::Files)) {
        QFile ics(file.filePath());
        if (!ics.open(QIODevice::ReadOnly))
            continue;
        icalcomponent *calendar = icalparser_parse_string(ics.readAll().constData());
        for (icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            const icaltimetype start = icalcomponent_get_dtstart(event), end = icalcomponent_get_dtend(event);
            // Floating: no zone of its own, not UTC; the calendar shows the wall-clock time.
            const bool floating = !start.zone && !icaltime_is_utc(start) && !end.zone && !icaltime_is_utc(end);
            events[QString::fromUtf8(icalcomponent_get_uid(event))] =
                QString::fromLatin1(icaltime_as_ical_string(start)) + QLatin1Char(' ')
                + QString::fromLatin1(icaltime_as_ical_string(end)) + (floating ? QString() : QStringLiteral(" zoned"));
        }
        icalcomponent_free(calendar);
    }
    return events;
}

std::map<QString, QString> exportWeek(StoredWeek &week, QDate monday)
{
    QTemporaryDir folder;
    store::writeWeekCalendars(*week.db, monday, folder.path(), QDateTime(monday, QTime(12, 0), Qt::UTC));
    return eventsIn(folder.path());
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

struct Zone {
    explicit Zone(const QByteArray &zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~Zone()
    {
        qputenv("TZ", m_old);
        tzset();
    }
    QByteArray m_old;
};

} // namespace

class TestWeekCalendars : public QObject {
    Q_OBJECT

private slots:
    void acrossClockChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("event"); // DTSTART DTEND as read back
        QTest::newRow("Berlin, forward, night") << QByteArray("Europe/Berlin") << QDate(2026, 3, 23) << 5 << "22:00"
                                                << "06:00" << "20260328T220000 20260329T060000";
        QTest::newRow("Berlin, forward, 02:30 that is none") << QByteArray("Europe/Berlin") << QDate(2026, 3, 23) << 6
                                                             << "02:30" << "10:00" << "20260329T023000 20260329T100000";
        QTest::newRow("Berlin, back, night") << QByteArray("Europe/Berlin") << QDate(2026, 10, 19) << 5 << "22:00"
                                             << "06:00" << "20261024T220000 20261025T060000";
        QTest::newRow("New York, forward, night") << QByteArray("America/New_York") << QDate(2026, 3, 2) << 5 << "22:00"
                                                  << "06:00" << "20260307T220000 20260308T060000";
        QTest::newRow("New York, back, 01:30 twice") << QByteArray("America/New_York") << QDate(2026, 10, 26) << 6
                                                     << "01:30" << "09:00" << "20261101T013000 20261101T090000";
        QTest::newRow("Samoa, into the day it skipped") << QByteArray("Pacific/Apia") << QDate(2011, 12, 26) << 3
                                                        << "22:00" << "06:00" << "20111229T220000 20111230T060000";
        QTest::newRow("Samoa, on the day it skipped") << QByteArray("Pacific/Apia") << QDate(2011, 12, 26) << 4
                                                      << "09:00" << "17:00" << "20111230T090000 20111230T170000";
    }

    void acrossClockChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, monday);
        QFETCH(int, day);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, event);
        const Zone inZone(zone);
        StoredWeek week;
        week.run(QStringLiteral("delete from tblShiftMonday"));
        week.run(QStringLiteral("delete from tblShiftTuesday"));
        week.addShift(day, week.ann, in, out);
        const std::map<QString, QString> working = exportWeek(week, monday);
        QCOMPARE(working.size(), std::size_t(1));
        QCOMPARE(working.begin()->second, event);
        // The saved week read in place gives the same event under the same UID.
        saveWeek(*week.db, monday, {}, false);
        week.run(QStringLiteral("delete from %1").arg(store::dayTableName(day)));
        const auto view = SavedWeekView::make(*week.db, monday);
        QCOMPARE(exportWeek(week, monday), working);
    }

    // The UIDs of the week's shifts after each change; the first shift of the
    // day may move, and keeps its UID.
    void uidsStableAcrossEdits_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("annMonday"); // Ann's Monday event afterwards
        QTest::newRow("times edited") << "edit" << "20261207T210000 20261208T050000";
        QTest::newRow("another employee's shift added") << "add" << "20261207T220000 20261208T060000";
        QTest::newRow("saved week opened again, new row ids") << "reopen" << "20261207T220000 20261208T060000";
        QTest::newRow("saved week read in place") << "view" << "20261207T220000 20261208T060000";
    }

    void uidsStableAcrossEdits()
    {
        QFETCH(QString, change);
        QFETCH(QString, annMonday);
        StoredWeek week;
        const std::map<QString, QString> before = exportWeek(week, planstoretest::kMonday);
        QCOMPARE(before.size(), std::size_t(2));
        std::unique_ptr<SavedWeekView> view;
        if (change == QLatin1String("edit")) {
            const qint64 shift = store::dayShifts(*week.db, 0).front().id;
            QCOMPARE(store::editShift(*week.db, 0, shift, std::nullopt, QStringLiteral("21:00"), QStringLiteral("05:00")),
                     store::EditShiftResult::Saved);
        } else if (change == QLatin1String("add")) {
            week.addShift(0, week.bo, QStringLiteral("08:00"), QStringLiteral("12:00"));
        } else if (change == QLatin1String("reopen")) {
            week.run(QStringLiteral("delete from tblShiftMonday"));
            week.addShift(2, week.ann, QStringLiteral("08:00"), QStringLiteral("12:00"));
            openWeek(*week.db, planstoretest::kMonday, std::nullopt, true);
        } else {
            week.run(QStringLiteral("delete from tblShiftMonday"));
            view = SavedWeekView::make(*week.db, planstoretest::kMonday);
        }
        const std::map<QString, QString> after = exportWeek(week, planstoretest::kMonday);
        for (const auto &[uid, event] : before) {
            QVERIFY2(after.count(uid), qPrintable(uid));
            if (uid.contains(QStringLiteral("monday")))
                QCOMPARE(after.at(uid), annMonday);
        }
        QCOMPARE(after.size(), before.size() + (change == QLatin1String("add") ? 1 : 0));
    }

    // What made a copy of the file fail: the saved week read in place needs no
    // temporary folder, takes a roster table with a column more, names employees
    // deleted since, leaves the file as it was, and the working week is read again
    // once the view is gone.
    void savedWeekReadInPlace_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::newRow("temporary folder unusable") << "tmpdir";
        QTest::newRow("roster with a NOT NULL column more") << "column";
        QTest::newRow("employee deleted since") << "deleted";
        QTest::newRow("working week emptied") << "emptied";
    }

    void savedWeekReadInPlace()
    {
        QFETCH(QString, condition);
        StoredWeek week;
        const QByteArray tmpdir = qgetenv("TMPDIR");
        if (condition == QLatin1String("tmpdir"))
            qputenv("TMPDIR", "/nonexistent/shiftsched-test");
        if (condition == QLatin1String("column"))
            week.run(QStringLiteral("alter table tblEmployee add column fldbadge TEXT NOT NULL DEFAULT 'B'"));
        if (condition == QLatin1String("deleted"))
            store::deleteEmployee(*week.db, week.bo);
        if (condition == QLatin1String("emptied"))
            week.run(QStringLiteral("delete from tblShiftTuesday"));
        const auto hours = [&] {
            QStringList rows;
            for (const store::WeekHours &row : store::weeklyHours(*week.db))
                rows << QStringLiteral("%1 %2").arg(row.name).arg(row.total());
            return rows;
        };
        const QStringList working = hours();
        const QString path = store::databasePath(week.folder());
        const QByteArray digest = fileDigest(path);
        const QStringList files = QDir(week.folder()).entryList(QDir::Files | QDir::Hidden);
        {
            const std::unique_ptr<SavedWeekView> view = SavedWeekView::make(*week.db, planstoretest::kMonday);
            QVERIFY(view);
            QCOMPARE(hours(), (QStringList{QStringLiteral("Ann 28800"), QStringLiteral("Bo 28800")}));
            QCOMPARE(workingWeekDate(*week.db), std::optional<QDate>(planstoretest::kMonday));
            QCOMPARE(loadNeeds(*week.db).size(), std::size_t(1));
            QCOMPARE(QDir(week.folder()).entryList(QDir::Files | QDir::Hidden), files);
        }
        qputenv("TMPDIR", tmpdir);
        QCOMPARE(hours(), working);
        QCOMPARE(fileDigest(path), digest);
        QVERIFY(!SavedWeekView::make(*week.db, QDate(2026, 12, 14))); // no week saved there
    }
};

QTEST_GUILESS_MAIN(TestWeekCalendars)
#include "tst_weekcalendars.moc"
