/*
 * Builds the App from the command-line arguments and returns runProgram's result as the process
 * exit status.
 */
#include "Program.h"
#include "core/App.h"

int main(int argc, char** argv)
{
    App app(argc, argv);
    return runProgram(app);
}
