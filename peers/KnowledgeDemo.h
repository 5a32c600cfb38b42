// The health knowledge of the product server's demo: each body part's
// symptoms (a bare array, by the sex asked for, terms of every sex
// included), a symptom with its possible diseases and a disease's detail
// (bare objects; an empty object for an id the demo does not know), and the
// health assessments: the conditions, their questions, and the advice for
// the points of the options a user chose.
//
// It starts from a data file (peers/data/knowledge/science.json, written by
// resources/tools/make_knowledge_demo.py from the symptom database's terms).
// The doctors recommended for a disease come from the doctor world's search
// by name (DoctorWorldDemo).
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"

namespace peers {

class ProductServer;

class KnowledgeDemo {
public:
    KnowledgeDemo();
    ~KnowledgeDemo();

    // Reads the data file; answers false (and why) when it is not like that.
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    // Registers the routes. The demo must outlive the server's use of them.
    void install(ProductServer& server);

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// The demo's data file: knowledge/science.json in the demo data folder.
std::string knowledgeDemoDataFile();

}  // namespace peers
