#pragma once

namespace Declaration {
// Start-up: splash, reference data, main window; runs the event loop and returns its code.
int Main(int argc, char* argv[]);
}
