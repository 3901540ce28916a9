#pragma once
// The groups of career level pieces beyond the basic four; each group registers its kinds with
// RegisterCareerProp when the first level is read.
namespace content {
void RegisterHazardProps();  // content/scenes/props/HazardProps.cpp
void RegisterHaulProps();    // content/scenes/props/HaulProps.cpp
}  // namespace content
