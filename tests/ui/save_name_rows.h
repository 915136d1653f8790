#pragma once

#include <string>
#include <vector>

namespace testing_support {

// "Сохранить картинку": the filter chosen (1 JPEG, 2 BMP, 3 C10, 4 PNG),
// the name typed, and the one file written. A name with a picture
// extension keeps it, whatever the filter; any other gets the filter's.
struct SaveNameRow {
    int filter;
    const char* typed;
    const char* written;
};

inline const std::vector<SaveNameRow> kSaveNameRows = {
    {1, "pic", "pic.jpg"},       {1, "pic.jpg", "pic.jpg"}, {1, "pic.c10", "pic.c10"}, {1, "saved.png", "saved.png"},
    {1, "pic.bmp", "pic.bmp"},   {1, "pic.txt", "pic.jpg"}, {2, "pic", "pic.bmp"},     {2, "pic.jpg", "pic.jpg"},
    {2, "pic.jpeg", "pic.jpeg"}, {2, "pic.c10", "pic.c10"}, {3, "pic", "pic.c10"},     {3, "pic.png", "pic.png"},
    {3, "pic.BMP", "pic.BMP"},   {3, "pic.JPG", "pic.JPG"}, {4, "pic", "pic.png"},     {4, "x2.bmp", "x2.bmp"},
    {4, "pic.c10", "pic.c10"},   {4, "pic.C10", "pic.C10"},
};

}  // namespace testing_support
