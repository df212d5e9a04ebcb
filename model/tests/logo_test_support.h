#pragma once
// Shared fixture of the image-file tests: files live in an in-memory file
// source, messages to the operator are collected, and the program-wide
// settings are restored after each test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/stream.h"
#include "base/report.h"
#include "model/file_source.h"
#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/program_data.h"

class TMapFileSource : public TFileSource {
public:
    std::unique_ptr<TMemoryStream> GetStream(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return nullptr;
        ++handedOut;
        return std::make_unique<TMemoryStream>(it->second);
    }
    void FreeStream(std::unique_ptr<TMemoryStream> stream) override {
        --handedOut;
        stream.reset();
    }
    std::map<std::string, std::vector<uint8_t>> files;
    int handedOut = 0;
};

class LogoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramData();
        SetFileSource(&source);
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon icon) {
            messages.push_back(caption + ": " + text);
            icons.push_back(icon);
        });
    }
    void TearDown() override {
        SetFileSource(nullptr);
        SetReportHandler(nullptr);
        ProgramData() = saved_;
    }

    // Writes an image file into the source under name.
    void AddFile(const std::string& name, uint16_t code, const std::vector<TImagePicture>& pictures) {
        TMemoryStream s;
        WriteImageFile(s, code, pictures);
        source.files[name] = s.Bytes();
    }

    bool HasMessage(const std::string& text) const {
        for (const auto& m : messages)
            if (m == text) return true;
        return false;
    }

    TMapFileSource source;
    std::vector<std::string> messages;
    std::vector<TReportIcon> icons;

private:
    TProgramData saved_;
};
