#pragma once
// The setup program's entry, given the program's command line (its own path
// first). Without arguments it reads the settings file,
// ends at once when it names no game, otherwise creates the two forms and
// runs the message loop for a person: the exit code is then always 0. With
// switches it installs unattended (see Switches.h) and the exit code tells
// the outcome (see Unattended.h).
int RunSetup(const char* commandLine);
