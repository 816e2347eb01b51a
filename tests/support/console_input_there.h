// Whether a contract's rig is to have console input (a keyboard) at all.
#pragma once

enum class ConsoleInputThere { Yes, No };
