#pragma once
// Ending the composer's sibling programs before an update replaces them.
#include <string>

// Ends every process of this user that runs the program file at path (the
// file the composer itself would start): asks each to terminate, and kills
// those still running after a short wait. Returns how many were found.
int EndProgramRunning(const std::string& path);
