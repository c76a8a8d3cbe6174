// Calls a servant through its generated proxy. The request goes through
// the generated marshalling and dispatch over the stand-in's in-process
// loopback, as it would go over a connection with the real runtime.

#include <Greeter.h>
#include <ZeqE/ObjectAdapter.h>

#include <cstdio>

namespace
{

class GreeterI : public Greet::Greeter
{
public:
    virtual Greet::Greeting greet(const std::string& name, Greet::Tone tone, const Zeq::Current&)
    {
        if (name.empty())
        {
            throw Greet::Refused("no name");
        }
        Greet::Greeting g;
        g.text = (tone == Greet::cheerful ? "Hello, " : "Good day, ") + name + (tone == Greet::cheerful ? "!" : ".");
        g.mood = tone;
        _history.push_back(g);
        return g;
    }

    virtual Greet::Greetings history(const Zeq::Current&) { return _history; }

private:
    Greet::Greetings _history;
};

} // namespace

int main()
{
    ZeqInternal::ObjectAdapter adapter;
    Zeq::ObjectPrx object = adapter.add(new GreeterI, "greeter");
    Greet::GreeterPrx greeter = new ZeqProxy::Greet::Greeter;
    greeter->__copyFrom(object);

    std::printf("%s\n", greeter->greet("world", Greet::cheerful).text.c_str());
    std::printf("%s\n", greeter->greet("reader", Greet::plain).text.c_str());
    try
    {
        greeter->greet("", Greet::plain);
        std::printf("an empty name was accepted\n");
        return 1;
    }
    catch (const Greet::Refused& e)
    {
        std::printf("refused: %s\n", e.reason.c_str());
    }
    Greet::Greetings all = greeter->history();
    std::printf("%zu greetings\n", all.size());
    return all.size() == 2 ? 0 : 1;
}
