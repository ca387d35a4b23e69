#pragma once
// The `slime` program: parses options, sets up logging and tracing, loads
// scene 0 and runs the main loop on the chosen backend. Returns the exit
// status (0 success, 1 a load or script error, 2 a bad option).

namespace App {
int RunProgram(int argc, char** argv);
}
