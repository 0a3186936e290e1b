// The process's environment. setenv and unsetenv are not safe beside a getenv on another
// thread, so the program changes its environment only while it has one thread, first thing in
// main. What it puts there for the libraries it uses is its own: the programs it starts get the
// environment without it.
#pragma once

#include <string>
#include <vector>

// Sets name to value for this process alone, unless the environment holds name already (the
// user's own setting rules). Only while the process has one thread.
void SetOwnEnvironmentVariable(const std::string& name, const std::string& value);
// Takes name out of the environment; its value, empty when it was not set. Only while the
// process has one thread.
std::string TakeEnvironmentVariable(const std::string& name);
// The environment for a program this process starts, as "NAME=value" entries ending in a null
// pointer: the process's own less what SetOwnEnvironmentVariable put in.
std::vector<char*> EnvironmentForPrograms();
