#pragma once
// The composer's sibling programs that an update would replace while they
// run.
#include <sys/types.h>

#include <string>
#include <vector>

// The processes of this user that run the program file at path and work in
// folder (the composer starts its sibling programs in its program folder):
// the copies started from that composer, which its update must see closed.
// Copies started elsewhere, by another composer or by hand, are not listed.
std::vector<pid_t> ProgramsRunningIn(const std::string& path, const std::string& folder);
