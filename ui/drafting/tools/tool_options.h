// A drafting tool that keeps options of its own, which the piece box's rows, the page and the
// self tests set on it (canvas->tool<HemTool>()->setOptions(…)): setting them refreshes what
// the host shows of the tool. GUI thread.
#pragma once

namespace drafting {

template <typename Base, typename Options> class ToolWithOptions : public Base
{
  public:
    const Options& options() const { return options_; }
    void setOptions(const Options& options)
    {
        options_ = options;
        this->boundHost().refresh();
    }

  protected:
    Options options_;
};

} // namespace drafting
