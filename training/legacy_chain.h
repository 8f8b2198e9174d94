// The classic Tesseract training chain ("普通训练"): box training, character
// set, shape and normalisation tables, combined into tmp.traineddata and
// exported.
#pragma once

#include <string>

#include "training/tool_arguments.h"
#include "training/train_job.h"

namespace qm::training {

// The argument texts of the chain's tool runs, in the platform's separators.
// `ownSettings` adds the workspace's configuration file tmp.config.
ToolArguments LegacyTesseractArguments(int psm, bool ownSettings = false);
ToolArguments LegacyUnicharsetArguments();
ToolArguments LegacyMftrainingArguments();
ToolArguments LegacyCntrainingArguments();
ToolArguments LegacyCombineArguments();

// Runs the chain on the workspace the job has filled; returns 3, 4 or the
// export step's result.
TrainResult RunLegacyChain(const TrainJob &job, std::string &output);

}  // namespace qm::training
