#pragma once

// Which way a step through the picture list goes: the user's Previous and
// Next, and the slide show's direction as the settings keep it.
enum class TStep { Previous, Next };
