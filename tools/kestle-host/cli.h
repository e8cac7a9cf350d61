// kestle-host: the command line — subcommands, their options and help — and the dispatch.
#pragma once

namespace kestle::host_tool {

// Parses the command line and runs the chosen subcommand; answers the exit code.
int run(int argc, char** argv);

}  // namespace kestle::host_tool
