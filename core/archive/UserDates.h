#pragma once
#include "caDiaryFile.h"

#include <QDate>
#include <QLocale>

#include <chrono>
#include <string>

// The diary's dates as the user's desktop shows them: the calendar types the
// diary code keeps and the QDate the date controls hold, and the date
// separator of the user's short date format, which diary headers are written
// and read with (year first, whatever order the format shows).

inline QDate ToQDate(std::chrono::year_month_day date)
{
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

inline std::chrono::year_month_day ToYearMonthDay(QDate date)
{
    return std::chrono::year_month_day{std::chrono::year(date.year()),
                                       std::chrono::month(static_cast<unsigned>(date.month())),
                                       std::chrono::day(static_cast<unsigned>(date.day()))};
}

inline std::string UserDateSeparator(const QLocale& locale = QLocale())
{
    return DateSeparatorOf(locale.dateFormat(QLocale::ShortFormat).toStdString());
}
