/*
 * Refuses operands with status 2, else hands the process's standard streams to ServeLanguage and
 * returns its exit status.
 */
#include "language_server/language_server_command.h"

#include <cstdio>
#include <iostream>

#include "language_server/language_server.h"

namespace korv::language_server {

int RunLanguageServerTool(const authoring::ToolArguments& arguments) {
  if (!arguments.operands.empty()) {
    std::fputs("korv language-server: takes no operands\n", stderr);
    return 2;
  }
  // This has to come before the first use of cin or cout.
  std::ios::sync_with_stdio(false);
  authoring::DiskFileReader disk;
  return ServeLanguage(std::cin, std::cout, disk);
}

}  // namespace korv::language_server
