#pragma once
// Times of day as the program writes and reads them.

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace platform {

// The entries of a time list: every stepMinutes from midnight, as timeListText writes them.
QStringList timeListEntries(int stepMinutes);
// A time given in minutes after midnight, as shortTimeText shows it: the one way
// the windows show a time of the planning data.
QString shortTimeText(int minutes);

// "hh:nn:ss AMPM": two-digit 12-hour clock, minutes, seconds, a blank and the
// system's morning or afternoon designator ("07:00:00 AM", "12:00:00 PM").
QString timeListText(QTime time);

// The system's long time form of a time-only value, without any time-zone suffix
// ("7:00:00 AM" on an English system).
QString longTimeText(QTime time);
QString longTimeText(QTime time, const QLocale &locale);
// The format behind it: the locale's long time form without the zone, in terms
// that this Qt version knows.
QString longTimeFormat(const QLocale &locale);

// The system's short time form ("10:00 PM", "22:00"): how the newer windows and
// messages show a time.
QString shortTimeText(QTime time);

// 24-hour "HH:MM:SS", the form the database stores so that text order is time order.
QString storageTimeText(QTime time);

// Reads a time of day typed or listed in any of the forms above, and 24-hour
// "H:MM" or "H:MM:SS"; the designators may be the system's (some hold blanks,
// "a. m.") or English AM/PM, in any case. nullopt when the text is no time of day.
std::optional<QTime> parseTimeText(const QString &text);

// A time as a person types it into a time list: any form above, or shorter ones:
// "14", "2 PM", "2pm", "2:15p", "2:15 a.m.". nullopt when the text is no time (yet).
std::optional<QTime> parseTypedTime(const QString &text);

} // namespace platform
