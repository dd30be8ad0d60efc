#!/usr/bin/python3
"""The check of one writer for every file: each way a program could write a file or make a
table's bytes past its one writer is named, in a program's folder; the writers' own folders and
the tests' are left alone, and so are comments and calls that only share a name."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import writers_check  # noqa: E402


def problems(path, line):
    return writers_check.problems_in(path, line + "\n")


class WritersCheckTest(unittest.TestCase):
    def test_each_stray_writer_is_named(self):
        cases = [
            ("a system write", "app/journal.cpp", "  ::write(fd, row.data(), row.size());",
             "with ::write("),
            ("a write at an offset", "tools/bank/import/bank_import.cpp",
             "const ssize_t n = ::pwrite(fd, b, n, 0);", "with ::pwrite("),
            ("an open for appending, its flags on the next line", "app/front/file_journal.cpp",
             "int fd = ::open(path.c_str(),\n                 O_WRONLY | O_APPEND);", "::open("),
            ("a rename", "scorm/package.cpp", "::rename(from, to);", "::rename("),
            ("an unlink", "platform/sdl/screenshot.cpp", "::unlink(path.c_str());", "::unlink("),
            ("a C stream for writing", "scorm/web_package.cpp",
             'std::FILE* f = std::fopen(out, "wb");', 'fopen(out, "wb"'),
            ("an output stream", "app/front/headless_run.cpp", "std::ofstream trace(name);",
             "std::ofstream"),
            ("a file system's removal", "tools/picture/main.cpp",
             "std::filesystem::remove(out, ignored);", "std::filesystem::remove"),
            ("a folder made", "sample/src/draw_sample.cpp",
             "std::filesystem::create_directories(out, error);",
             "std::filesystem::create_directories"),
            ("a scratch file", "tools/bank/check/bank_check.cpp", "auto* f = std::tmpfile();",
             "tmpfile("),
            ("a table's header past the table writer", "tools/bank/lms/lms_import.cpp",
             "out.buffer() += dbfHeader(fields, 0, date);", "with dbfHeader"),
            ("a table's values past the table writer", "tools/bank/import/bank_import.cpp",
             "appendDbfValue(out, fields[i], value);", "with appendDbfValue"),
        ]
        for name, path, line, expected in cases:
            with self.subTest(name):
                found = problems(path, line)
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])
                self.assertTrue(found[0].startswith(path + ":1: "), found[0])

    def test_what_writes_nothing_or_is_the_writer_passes(self):
        cases = [
            ("the file writer itself", "platform/file/output_file.cpp", "::pwrite(fd, b, n, 0);"),
            ("the table writer itself", "tools/bank/table/dbf_writer.cpp",
             "out += dbfHeader(fields, 0, date);"),
            ("a member named write", "tools/bank/main.cpp", "out.write(line + \"\\n\");"),
            ("a method's definition", "tools/bank/text_output.cpp",
             "void TextOutput::write(std::string_view text) {"),
            ("an open for reading", "platform/sdl/sdl_platform.cpp",
             "int fd = ::open(path, O_RDONLY | O_CLOEXEC);"),
            ("a stream opened for reading", "tools/picture/examine.cpp",
             'std::FILE* f = fopen(name, "rb");'),
            ("a comment", "app/journal.cpp", "// each row goes out with one ::write( call"),
            ("an include", "tools/picture/main.cpp", "#include <fstream>"),
        ]
        for name, path, line in cases:
            with self.subTest(name):
                self.assertEqual(problems(path, line), [])

    def test_the_tests_make_their_fixtures_as_they_like(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("tests/tools", "testing", "bench", "fuzz/x", "hardening", "tools"):
                os.makedirs(os.path.join(root, folder), exist_ok=True)
                with open(os.path.join(root, folder, "f.cpp"), "w", encoding="utf-8") as file:
                    file.write("std::ofstream(path) << bytes;\n")
            found = writers_check.check(root)
        self.assertEqual(len(found), 1, found)
        self.assertTrue(found[0].startswith("tools/f.cpp:1: "), found[0])


if __name__ == "__main__":
    unittest.main()
