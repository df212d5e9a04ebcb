#pragma once
// Answers the questions of the core's message boxes with a set answer and
// keeps their texts, checking the buttons each one offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/report.h"

struct TQuestionRecorder {
    std::vector<std::string> questions;
    TReportAnswer answer = TReportAnswer::No;

    // buttons: what every question must offer (a question whose Yes loses
    // something has No as the answer ready).
    explicit TQuestionRecorder(TReportButtons buttons = TReportButtons::YesNoDefaultNo) {
        SetQuestionHandler([this, buttons](const std::string& text, const std::string&, TReportButtons offered) {
            questions.push_back(text);
            EXPECT_EQ(offered, buttons) << text;
            return answer;
        });
    }
    ~TQuestionRecorder() { SetQuestionHandler(nullptr); }
    TQuestionRecorder(const TQuestionRecorder&) = delete;
    TQuestionRecorder& operator=(const TQuestionRecorder&) = delete;
};
