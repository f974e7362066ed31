#pragma once
#include <string>

// Writers of the sample data set. Each area's sample/<area>.cpp registers one writer with
// SAMPLE_DATA(name); make-sample-data runs them all in name order into the program's
// directory (dir ends with '/'). A writer returns false when it could not write its files.
typedef bool (*SampleDataWriter)(std::string const& dir);
int RegisterSampleData(char const* name, SampleDataWriter writer);

#define SAMPLE_DATA(name)                                                            \
    static bool name##_sample(std::string const& dir);                               \
    static int name##_sample_registered = RegisterSampleData(#name, name##_sample);  \
    static bool name##_sample(std::string const& dir)
