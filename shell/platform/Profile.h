#pragma once

#include <memory>
#include <string>

struct ProfileImpl;

// The reader's settings file: a profile kept as a text file in its own folder of the XDG config
// folder ($XDG_CONFIG_HOME/NAME/NAME.conf). Values are read and written by group
// and name; binary values are stored as base64 text.
class Profile {
public:
    // Opens (or prepares) the profile under the config folder; with an empty folder the profile
    // lives in memory only and nothing is written.
    Profile(const std::string& configFolder, const std::string& name);
    ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    std::string ReadText(const std::string& group, const std::string& key,
                         const std::string& fallback = "") const;
    int ReadInt(const std::string& group, const std::string& key, int fallback) const;
    // False when the value is missing or not binary.
    bool ReadBinary(const std::string& group, const std::string& key, std::string& bytes) const;
    void WriteText(const std::string& group, const std::string& key, const std::string& value);
    void WriteInt(const std::string& group, const std::string& key, int value);
    void WriteBinary(const std::string& group, const std::string& key, const std::string& bytes);
    void DeleteValue(const std::string& group, const std::string& key);
    // Writes the file now (also done when the profile is destroyed).
    bool Flush();

    // The file's path; "" for an in-memory profile.
    const std::string& FilePath() const { return filePath_; }

private:
    std::string filePath_;
    std::unique_ptr<ProfileImpl> impl_;
};
