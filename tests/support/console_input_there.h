// Whether a contract's rig should have console input (a keyboard) at all.
#pragma once

enum class ConsoleInputThere { Yes, No };
