// Level-entity file reader: template block, record block, groups.
#include "game/entities/KeldaFile.h"

EntityTemplates::~EntityTemplates() {
    // STUB(static-world): nothing is loaded, so nothing is freed
}

bool EntityTemplates::LoadFromFile(BufferStream&, int) {
    // STUB(static-world): the template block is not read
    return false;
}

int EntityTemplates::GetTemplateParamOffset(int, int) {
    // STUB(static-world): no offset table
    return 0;
}

int EntityTemplates::GetTemplateParamBaseType(int, int) {
    // STUB(static-world): no base type table
    return 0;
}

EntityData::~EntityData() {
    // STUB(static-world): nothing is loaded, so nothing is freed
}

bool EntityData::LoadFromFile(BufferStream&, int) {
    // STUB(static-world): the record block is not read
    return false;
}

int EntityData::GetTemplateId(int) {
    // STUB(static-world): no record area
    return -1;
}

void EntityData::GetParamValue(int, int, void*) {
    // STUB(static-world): nothing is copied
}

Group::Group(int) {}

Group::~Group() { delete[] m_members; }

bool Group::LoadFromFile(BufferStream&, int) {
    // STUB(static-world): the members are not read
    return false;
}

void Group::SaveState(BufferStream*) {
    // STUB(static-world): the enabled byte is not written
}

void Group::LoadState(BufferStream*) {
    // STUB(static-world): the enabled byte is not read
}

KeldaFile::~KeldaFile() {
    delete m_entityData;
    delete m_templates;
}

bool KeldaFile::Load(BufferStream&) {
    // STUB(static-world): the three blocks are not read
    return false;
}

int KeldaFile::GetTemplateCount() {
    // STUB(static-world): no template block
    return 0;
}

int KeldaFile::GetEntityCount() {
    // STUB(static-world): no record block
    return 0;
}

int KeldaFile::GetEntityCount(int) {
    // STUB(static-world): no record block
    return 0;
}

int KeldaFile::GetTemplateId(int) {
    // STUB(static-world): no record block
    return -1;
}

void KeldaFile::GetParamValue(int, int, void*) {
    // STUB(static-world): nothing is copied
}

void KeldaFile::GetBoolParamValue(int, int, bool* out) {
    // STUB(static-world): no record block
    *out = false;
}
