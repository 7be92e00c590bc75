// Shared by the fuzz targets: a private scratch folder for the files the loaders read, and the check that stops a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The scratch folder of this process, made on first use (in /dev/shm where it exists) and removed at exit.
const std::string& ScratchFolder();

// Writes bytes to a file of this name in the scratch folder and returns its full path.
std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size);

// Removes a file of this name from the scratch folder, if it is there.
void RemoveScratchFile(const char* name);

// Stops the run with a message when a property of the loaded data does not hold: the fuzzer keeps the input.
#define FUZZ_REQUIRE(condition) ((condition) ? static_cast<void>(0) : FuzzFailure(#condition, __FILE__, __LINE__))

[[noreturn]] void FuzzFailure(const char* condition, const char* file, int line);
