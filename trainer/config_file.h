// The trainer's settings: a table of key texts to value texts, kept in the JSON
// file at g_configPath. Keys and values are narrow (ANSI) text.
#pragma once

#include <map>
#include <string>

namespace qm::trainer {

using ConfigTable = std::map<std::string, std::string>;

// Filled by the first lookup that finds a readable file, or by the first set;
// guarded by g_configLock (app_paths.h).
extern ConfigTable g_configTable;

// Fills g_configTable from a JSON text (an object; other roots hold no
// settings), converting each member by its kind; entries present stay.
// Returns the number of table entries afterwards. Caller holds g_configLock.
size_t ParseConfigText(const std::string &text);

// The settings file text of a table: styled JSON object of string members.
std::string ConfigFileText(const ConfigTable &table);

// Rewrites g_configPath from g_configTable, atomically: a failed write leaves
// the previous file whole. Caller holds g_configLock.
void SaveConfigFile();

// 0 and `out` assigned when the key exists, else -1 (out untouched). Reads the
// file first while the table is empty.
int GetConfigString(const std::string &key, std::string &out);
// The key's value as atoi reads it, or `defaultValue` when the key is missing.
int GetConfigInt(const std::string &key, int defaultValue);
// Set the entry and rewrite the whole file; 0 (a failed write keeps the table change).
int SetConfigString(const std::string &key, const std::string &value);
int SetConfigInt(const std::string &key, int value);

}  // namespace qm::trainer
