#pragma once

class App;

// The whole program on top of the application object: registers its parts, runs App's start-up
// steps, builds and starts the main window with F5 bound, applies the style sheet, shows the
// window and runs the event loop. Returns the loop's exit code.
int runProgram(App& app);
