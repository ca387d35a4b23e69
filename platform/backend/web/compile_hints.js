//# allFunctionsCalledOnLoad
// (The line above asks browsers that read it to compile the whole script
// while it downloads, on a thread of their own: nearly all of it runs during
// the start-up, where compiling it function by function on first call costs
// the page's main thread.)
