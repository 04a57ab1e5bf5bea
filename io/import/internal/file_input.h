// What the readers of foreign pattern files share about their input: the whole file read into
// memory under the size limit, and the guard that turns a failure inside a reader (memory
// exhausted by a crafted file, a length beyond a container's reach) into an error message
// instead of an exception that would end the program.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

namespace core::import_detail {

// Pattern files above 300 × 1024 × 1024 bytes are refused before any reader runs.
constexpr std::uintmax_t kMaxPatternFileBytes = 314572800;

inline constexpr const char* kCannotOpen = "Não foi possível abrir o arquivo.";
inline constexpr const char* kTooLarge = "Arquivo grande demais para moldes (mais de 300 MB).";
inline constexpr const char* kOutOfMemory = "Memória insuficiente para ler o arquivo.";
inline constexpr const char* kUnexpected = "Falha inesperada ao ler o arquivo.";

// The white-space bytes of the cutter and plotter formats: space, tab, line feed, vertical tab,
// form feed, carriage return.
constexpr bool isSpaceByte(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// The letter in upper case, for the mnemonics and addresses the formats read in either case;
// any other byte as it is.
constexpr char upperAscii(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

// Reads the whole file as bytes. Stops with kTooLarge as soon as more than `limit` bytes come, so
// a file that grows after its size was checked cannot take all memory. kCannotOpen for a file
// that cannot be opened or read, and for anything but a regular file (folders, pipes, devices).
[[nodiscard]] bool readFileBytes(const std::filesystem::path& path, std::string& bytes,
                                 std::string& error, std::uintmax_t limit = kMaxPatternFileBytes);

// Up to the first `count` bytes of a regular file; empty when it cannot be read.
std::string fileHead(const std::filesystem::path& path, std::size_t count = 256);

// Runs a reader body, reporting an exception that escapes it as a failed read with a message.
template <class Body> [[nodiscard]] bool guardedRead(std::string& error, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        error = kOutOfMemory;
    } catch (const std::length_error&) {
        error = kOutOfMemory;
    } catch (...) {
        error = kUnexpected;
    }
    return false;
}

} // namespace core::import_detail
