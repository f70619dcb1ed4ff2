// Another process of the program, for the running-table tests.

#include "platform/spreadsheet/Excel.h"

#include <cstdio>
#include <cstring>
#include <iostream>

// Expects a mode and then a table folder. "probe" prints the running instance's default member, or
// "none". "hold" creates an instance, prints "ready" and keeps it until stdin closes. Any other
// arguments exit with 2.
int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    automation::Runtime &runtime = automation::Runtime::instance();
    runtime.setTableFolder(QString::fromLocal8Bit(argv[2]));
    excel::registerEngine();
    if (std::strcmp(argv[1], "probe") == 0) {
        try {
            std::printf("%s\n", qPrintable(runtime.GetObject(excel::kClassName)->defaultMember()));
        } catch (const automation::AutomationError &) {
            std::printf("none\n");
        }
        return 0;
    }
    if (std::strcmp(argv[1], "hold") != 0)
        return 2;
    auto application = std::dynamic_pointer_cast<excel::Application>(runtime.CreateObject(excel::kClassName));
    std::printf("ready\n");
    std::fflush(stdout);
    // Discards input until the parent closes its write channel; a killed process never reaches the
    // Quit below.
    while (std::cin.get() != EOF) {
    }
    application->Quit();
    return 0;
}
