#pragma once
#include <string_view>

// The weather mark of a diary entry. The program offers sun, overcast and
// rain, but a diary header may carry any number (written by hand, or by a
// later version), and such a value is kept as it is: it is read, shown as
// its number where a word would stand, stored in the index, searched for and
// written back unchanged. The enum's underlying int holds every such value;
// only the diary header, the index's database and the window's controls see
// the integer, through WeatherFromStored and StoredWeather.
enum class TWeather : int { Sun = 0, Overcast = 1, Rain = 2 };

inline constexpr TWeather WeatherFromStored(int value)
{
    return static_cast<TWeather>(value);
}

inline constexpr int StoredWeather(TWeather weather)
{
    return static_cast<int>(weather);
}

// One of the three the program offers.
inline constexpr bool IsKnownWeather(TWeather weather)
{
    return weather == TWeather::Sun || weather == TWeather::Overcast || weather == TWeather::Rain;
}

// The weather button's step: sun, overcast, rain and round again; a value
// above rain starts again at sun, one below sun climbs towards it.
inline constexpr TWeather NextWeather(TWeather weather)
{
    const int value = StoredWeather(weather);
    return value >= StoredWeather(TWeather::Rain) ? TWeather::Sun : WeatherFromStored(value + 1);
}

// "Sun", "Overcast" or "Rain"; empty for any other value.
inline constexpr std::string_view WeatherName(TWeather weather)
{
    switch (weather) {
    case TWeather::Sun:
        return "Sun";
    case TWeather::Overcast:
        return "Overcast";
    case TWeather::Rain:
        return "Rain";
    }
    return {};
}
