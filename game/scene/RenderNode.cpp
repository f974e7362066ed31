/*
 * Gives a node its starting state, opaque and not hidden, and assigns the base fields without
 * touching what a derived class adds.
 */
#include "game/scene/RenderNode.h"

RenderNode::RenderNode() : m_nodeParamA(0), m_nodeParamB(0), m_hiddenFrames(0), m_viewDepth(0.0f), m_renderFlags(kFlagOpaque) {}

RenderNode::~RenderNode() {}

RenderNode& RenderNode::operator=(RenderNode const& o) {
    m_nodeParamA = o.m_nodeParamA;
    m_nodeParamB = o.m_nodeParamB;
    m_hiddenFrames = o.m_hiddenFrames;
    m_viewDepth = o.m_viewDepth;
    m_renderFlags = o.m_renderFlags;
    return *this;
}
